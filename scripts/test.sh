#!/usr/bin/env bash
# Builds Orva and runs every test: the suite of the default build, the same suite under the
# address and undefined-behaviour sanitizers (its own build folder, build-sanitize/), then both
# Windows cross-builds (x86, x64) and their tests under Wine. Installs the Debian packages it needs
# when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
# Tests at a time: up to 8, and at least 4 on small machines, because the longest cases spend
# their time waiting (for a server's idle limit, an auto-start wait), not computing.
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) < 4 ? 4 : $(nproc) ))
for preset in default sanitize windows-x86 windows-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset" -j "$jobs"
done
