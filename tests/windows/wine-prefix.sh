#!/bin/sh
# Makes the Wine prefix that every Windows test copies, once per build tree (making one costs
# many seconds; copying it, a fraction of one).
#   wine-prefix.sh PREFIX win32|win64
# Windows that programs make go to Wine's null display driver: the tests need no X display.
set -eu
prefix=$1
arch=$2
[ -f "$prefix/.ready" ] && exit 0
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix" WINEARCH="$arch" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
touch "$prefix/.ready"
