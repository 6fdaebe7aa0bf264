#!/bin/sh
# Loading OrvaLink.dll starts nothing by itself: the load-time sequence waits for the first call.
# A Windows program linked with OrvaLink.dll, with no server running, gets the registered server
# started (WinExec of the quoted path: the programs are copied to a folder with a space in its
# name) and the same forecast as the program linked with the solver library itself.
# Runs inside wine-test.sh (own namespace, prefix and wineserver).
set -u
here=$(dirname "$0")
. "$here/soap.sh"

programs="$WORK/Orva Programs"
mkdir -p "$programs"
cp -R "$ORVA_BIN/." "$programs/"
wine reg add 'HKCU\Software\Zentor\Orva\Vavarira Duvara\SOAP Server' /v ServerPath /t REG_SZ \
  /d "$(winepath -w "$programs/OrvaHost.exe")" /f >/dev/null 2>&1 || fail "cannot register the server"

curl -s --max-time 1 -o /dev/null "$ORVA_URL" && fail "a server answers before the test starts"
cd "$programs" || exit 1

"$ORVA_WINE_RUN" ./link_loader.exe >"$WORK/loader.out" 2>&1 || fail "link_loader: $(cat "$WORK/loader.out")"
# A server started by the load would be listening by now; give it three more seconds.
i=0
while [ $i -lt 30 ]; do
  curl -s --max-time 1 -o /dev/null "$ORVA_URL" && { fail "loading OrvaLink.dll started a server"; break; }
  sleep 0.1
  i=$((i + 1))
done
"$ORVA_WINE_RUN" ./link_loader.exe call >"$WORK/loader.raw" 2>&1
tr -d '\r' <"$WORK/loader.raw" | grep -q '^14 solvers$' ||
  fail "the first call through a loaded OrvaLink.dll: $(cat "$WORK/loader.raw")"
post Server-Stop '<iDummy>0</iDummy>' >/dev/null
wait_for_no_server || fail "the server started by the first call does not stop"

for solver in Naive "Exponential Smoothing"; do
  # Into files, not pipes: the server that the library starts inherits the output under Wine
  # and would hold a pipe open.
  "$ORVA_WINE_RUN" ./forecast_example_core.exe "$solver" >"$WORK/core.raw" 2>&1
  "$ORVA_WINE_RUN" ./forecast_example_link.exe "$solver" >"$WORK/link.raw" 2>"$WORK/link.err"
  tr -d '\r' <"$WORK/core.raw" >"$WORK/core.out"
  tr -d '\r' <"$WORK/link.raw" >"$WORK/link.out"
  grep -q ': result 1' "$WORK/core.out" || fail "$solver: the solver library gives no forecast"
  cmp -s "$WORK/core.out" "$WORK/link.out" ||
    fail "$solver: through OrvaLink: $(cat "$WORK/link.out" "$WORK/link.err"), in-process: $(cat "$WORK/core.out")"
done
post Server-IsActive '<iDummy>0</iDummy>' | grep -q '>true</bResult>' || fail "no server was started"
post Server-Stop '<iDummy>0</iDummy>' >/dev/null
wait_for_no_server || fail "the started server does not stop"
[ $failures -eq 0 ]
