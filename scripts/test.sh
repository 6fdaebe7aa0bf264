#!/usr/bin/env bash
# Checks the formatting of the sources, then builds Orva and runs every test: the suite of the
# default build, the same suite under the address and undefined-behaviour sanitizers (its own
# build folder, build-sanitize/), then both Windows cross-builds (x86, x64) and their tests under
# Wine. Installs the Debian packages it needs when they are missing.
#
# The test presets run 8 tests at a time whatever the number of cores: the longest cases spend
# their time waiting (for the server's time limits, OrvaLink's auto-start wait), not computing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
scripts/check-format.sh
for preset in default sanitize windows-x86 windows-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset"
done
