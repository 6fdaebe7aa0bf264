#!/usr/bin/env bash
# Builds Orva and runs every test. Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(( $(nproc) > 8 ? 8 : $(nproc) ))"
