#!/bin/sh
# Runs a Windows program of the cross-build under Wine: the cross-compiling emulator of the
# toolchain files. Every run needs its own Wine prefix, named by WINEPREFIX (the tests make one
# per architecture per build); the user's own prefix is never touched.
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: set WINEPREFIX to the prefix to run in" >&2
  exit 125
fi
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
