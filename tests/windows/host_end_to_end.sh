#!/bin/sh
# OrvaHost.exe under Wine, served to curl from Linux: every request of operations.txt answers as
# the Linux server of the same sources answers it; the server registers its path in the
# registry; a second copy exits 1; Server-Stop ends it with exit code 0.
# Runs inside wine-test.sh (own namespace, prefix and wineserver).
set -u
here=$(dirname "$0")
. "$here/soap.sh"

# A forecast request of 20,000 values, whose arrays both sides write and read with several threads.
large_request() {
  printf '%s' '<sSolver>Naive</sSolver><Input><iNumInputs>1</iNumInputs><iInputLen>20000</iInputLen>' \
    '<iNumOutputs>1</iNumOutputs><iForecastLen>3</iForecastLen><vdInputMatrix xsi:type="SOAP-ENC:Array"' \
    ' SOAP-ENC:arrayType="xsd:double[20000]">'
  awk 'BEGIN { for (i = 0; i < 20000; i++)
    printf "<item xsi:type=\"xsd:double\">%.17g</item>", 100 + 10 * sin(i / 7) + i / 1000 }'
  printf '%s' '</vdInputMatrix></Input>'
}

# answers NAME: every request of the table and the large one, with the status and body of its
# answer, into $WORK/NAME.
answers() {
  out="$WORK/$1"
  : >"$out"
  grep -v '^#' "$here/operations.txt" | while IFS='|' read -r op xml; do
    echo "== $op" >>"$out"
    post "$op" "$xml" >>"$out"
  done
  echo "== Solver-CalculateForecasts of 20,000 values" >>"$out"
  post Solver-CalculateForecasts "$(large_request)" >>"$out"
}

linux_host="$ORVA_LINUX_BUILD/bin/orvahost"
if [ -x "$linux_host" ]; then
  mkdir -p "$WORK/config" "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" "$linux_host" 2>/dev/null &
  linux=$!
  wait_for_server || fail "the Linux server does not answer"
  answers linux
  post Server-Stop '<iDummy>0</iDummy>' >/dev/null
  wait $linux
  wait_for_no_server || fail "the Linux server does not stop"
else
  echo "No Linux build at $ORVA_LINUX_BUILD: the answers are checked on their own" >&2
fi

"$ORVA_WINE_RUN" "$ORVA_BIN/OrvaHost.exe" 2>"$WORK/host.err" &
host=$!
if ! wait_for_server; then
  fail "OrvaHost.exe does not answer"
  cat "$WORK/host.err" >&2
  exit 1
fi
answers windows
if [ -f "$WORK/linux" ]; then
  awk -f "$here/same_answers.awk" "$WORK/linux" "$WORK/windows" ||
    fail "OrvaHost.exe answers otherwise than the Linux server"
fi
grep -q '>true</bResult>' "$WORK/windows" || fail "Server-IsActive is not true"
solvers=$(ls "$ORVA_BIN/ModelDrv"/*.def | wc -l)
grep -q "<iCount>$solvers</iCount>" "$WORK/windows" || fail "the solver folder beside OrvaCore.dll is not read"
grep -q '<vdOutputMatrix' "$WORK/windows" || fail "no forecast"
grep -q 'arrayType="xsd:double\[20003\]"' "$WORK/windows" || fail "no forecast of 20,000 values"

# The registered program path: REG_SZ, the program's own Windows file name.
expected=$(winepath -w "$ORVA_BIN/OrvaHost.exe" 2>/dev/null)
value=$(wine reg query 'HKCU\Software\Zentor\Orva\Vavarira Duvara\SOAP Server' /v ServerPath 2>/dev/null |
  tr -d '\r' | sed -n 's/^ *ServerPath *REG_SZ *//p')
[ "$value" = "$expected" ] || fail "ServerPath is '$value', expected '$expected'"

# A second copy finds the first one's mutex and exits 1 at once; the first one serves on.
"$ORVA_WINE_RUN" "$ORVA_BIN/OrvaHost.exe" 2>/dev/null
second=$?
[ $second -eq 1 ] || fail "a second copy exits with $second, expected 1"
post Server-IsActive '<iDummy>0</iDummy>' | grep -q '>true</bResult>' ||
  fail "the first server stopped answering after the second copy"

post Server-Stop '<iDummy>0</iDummy>' | grep -q '>true</bResult>' || fail "Server-Stop is not answered"
wait $host
code=$?
[ $code -eq 0 ] || fail "OrvaHost.exe ends with $code after Server-Stop, expected 0"

[ $failures -eq 0 ]
