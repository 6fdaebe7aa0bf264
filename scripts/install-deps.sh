#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Orva need, when they are missing.
#   scripts/install-deps.sh [--bench] [--windows]
#     --bench     adds what the benchmarks compare against (R)
#     --windows   adds the Windows cross-build and its tests: MinGW-w64 and Wine, 64- and 32-bit
#                 (the i386 architecture is enabled for wine32), and NSIS for the setup programs
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libeigen3-dev                 # the solver library's linear algebra (header-only)
  gsoap                         # SOAP toolkit: the soapcpp2 code generator (its run time is built from source)
  libfltk1.3-dev libx11-dev     # controller window and tray icon
  googletest libgtest-dev libgmock-dev
  xvfb xfonts-base trayer xdotool             # window tests: a display, fonts, a tray host, input
  iproute2 util-linux curl      # private network and mount namespaces for server tests; the demo
  clang-format git              # scripts/check-format.sh (git lists the tracked sources)
  clang-14 libfuzzer-14-dev libclang-rt-14-dev  # the fuzz targets (libclang_rt.fuzzer) and their runs
  python3-zeep python3-suds php-cli php-soap libsoap-lite-perl  # SOAP clients the tests call us with
)
windows=0
for option in "$@"; do
  case "$option" in
    --bench) packages+=(r-base-core r-cran-forecast libbenchmark-dev valgrind) ;;
    --windows)
      windows=1
      packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
                 binutils-mingw-w64-i686 wine wine64 wine32:i386
                 nsis x11-utils python3 libx11-dev)  # setup programs; the desktop tests
      ;;
    *) echo "unknown option: $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${#missing[@]} Debian packages (and what they need): ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if [[ $windows -eq 1 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "install-deps: enabling the i386 architecture (for wine32)"
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
echo "install-deps: apt-get update"
"${sudo_cmd[@]}" apt-get update -q
# One line per package fetched, unpacked and set up, so that a long install shows its progress.
echo "install-deps: apt-get install"
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" |
  grep --line-buffered -E '^(Get:|Unpacking|Setting up|E:)' || true
for p in "${missing[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    { echo "install-deps: $p did not install" >&2; exit 1; }
done
echo "install-deps: done"
