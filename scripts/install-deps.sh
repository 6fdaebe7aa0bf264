#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Orva need, when they are missing.
#   scripts/install-deps.sh [--bench]    --bench adds what the benchmarks compare against (R)
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libeigen3-dev                 # the solver library's linear algebra (header-only)
  gsoap libgsoap-dev            # SOAP toolkit: soapcpp2 and its run time
  libfltk1.3-dev libx11-dev     # controller window and tray icon
  googletest libgtest-dev libgmock-dev
  xvfb xfonts-base trayer xdotool             # window tests: a display, fonts, a tray host, input
  iproute2 util-linux curl      # private network namespaces for server tests; the demo
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(r-base-core r-cran-forecast libbenchmark-dev valgrind)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
