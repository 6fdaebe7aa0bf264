#!/usr/bin/env bash
# Builds Orva and runs every test: the Linux suite, then both Windows cross-builds (x86, x64) and
# their tests under Wine. Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$jobs"
for preset in windows-x86 windows-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset" -j "$jobs"
done
