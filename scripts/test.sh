#!/usr/bin/env bash
# Checks the formatting of the sources, then builds Orva and runs every test: the suite of the
# default build, the same suite under the address and undefined-behaviour sanitizers (its own
# build folder, build-sanitize/), then both Windows cross-builds (x86, x64) and their tests under
# Wine. Installs the Debian packages it needs when they are missing.
#
# The default suite runs its server tests with a standard hosts file ("localhost" is [::1] first,
# tests/fixtures/standard-hosts), the sanitizer suite with the machine's own. A skipped test fails
# the command unless tests/allowed-skips.txt names it with its reason.
#
# The test presets run 8 tests at a time whatever the number of cores: the longest cases spend
# their time waiting (for the server's time limits, OrvaLink's auto-start wait), not computing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
scripts/check-format.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for preset in default sanitize windows-x86 windows-x64; do
  start=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset" | tee "$log"
  scripts/check-skips.sh "$preset" "$log"
  echo "test.sh: $preset built and tested in $((SECONDS - start)) s"
done
