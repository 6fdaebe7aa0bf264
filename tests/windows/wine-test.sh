#!/bin/sh
# Runs one Windows test in a private network namespace with a copy of the build's Wine prefix
# and a wineserver of its own, started inside the namespace (Wine opens sockets in the
# wineserver, so one outside would put them on the machine's loopback). The wineserver is ended
# afterwards, on that prefix only.
#   wine-test.sh BASE_PREFIX WORK_FOLDER COMMAND [ARGS...]
# COMMAND sees WINEPREFIX and WORK (a scratch folder of its own). The work folder is removed
# after a test that passed, and kept for a look after one that failed.
set -eu
base=$1
work=$2
shift 2
rm -rf "$work"
mkdir -p "$work/scratch"
# A prefix is over a gigabyte of the system's files, which no program changes: the copy links
# them and copies only the registry, which wineserver rewrites.
cp -al "$base" "$work/prefix"
for hive in "$work"/prefix/*.reg; do
  cp --remove-destination "$base/$(basename "$hive")" "$hive"
done
export WINEPREFIX="$work/prefix" WORK="$work/scratch" WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
# The test gets 250 s (CTest's limit is 300), so that its wineserver, and with it every Windows
# program that the test started, is always ended here.
status=0
"$(dirname "$0")/../netns-run.sh" sh -c '
  trap "wineserver -k 2>/dev/null; exit 143" TERM INT
  wineserver -p30
  timeout -k 5 250 "$@"
  status=$?
  wineserver -k 2>/dev/null || true
  exit $status' wine-test "$@" || status=$?
[ $status -eq 0 ] && rm -rf "$work"
exit $status
