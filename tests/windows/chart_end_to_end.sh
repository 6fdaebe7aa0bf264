#!/bin/sh
# The 32-bit OrvaChart.dll, loaded by the chart host orva-chart.exe as a charting program loads
# it, gives the same OrvaEngine and OrvaEngineEx values and valid ranges as the Linux plug-in
# for the same solver and price file: bit for bit for Naive, within 1e-9 relative for a solver
# whose results go through exp and log. OrvaLink starts the registered OrvaHost.exe.
# Runs inside wine-test.sh (own namespace, prefix and wineserver).
set -u
here=$(dirname "$0")
. "$here/soap.sh"
prices="$ORVA_SOURCE/data/aapl-daily.csv"
linux_chart="$ORVA_LINUX_BUILD/bin/orva-chart"
if [ ! -x "$linux_chart" ] || [ ! -x "$ORVA_LINUX_BUILD/bin/orvahost" ]; then
  echo "SKIP: no Linux build at $ORVA_LINUX_BUILD to compare with" >&2
  exit 77
fi
cases="Naive|
Naive|--walk-forward
ExponentialSmoothing|
HoltLinearTrend|--walk-forward"

mkdir -p "$WORK/config" "$WORK/runtime"
chmod 700 "$WORK/runtime"
XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" "$ORVA_LINUX_BUILD/bin/orvahost" 2>/dev/null &
linux=$!
wait_for_server || fail "the Linux server does not answer"
n=0
echo "$cases" | while IFS='|' read -r solver mode; do
  n=$((n + 1))
  XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
    "$linux_chart" $mode --solver "$solver" --csv "$WORK/linux-$n.csv" "$prices" ||
    echo "FAIL: the Linux plug-in fails for $solver $mode" >&2
done
post Server-Stop '<iDummy>0</iDummy>' >/dev/null
wait $linux
wait_for_no_server || fail "the Linux server does not stop"

wine reg add 'HKCU\Software\Zentor\Orva\Vavarira Duvara\SOAP Server' /v ServerPath /t REG_SZ \
  /d "$(winepath -w "$ORVA_BIN/OrvaHost.exe")" /f >/dev/null 2>&1 || fail "cannot register the server"
n=0
echo "$cases" | {
  bad=0
  while IFS='|' read -r solver mode; do
    n=$((n + 1))
    "$ORVA_WINE_RUN" "$ORVA_BIN/orva-chart.exe" $mode --solver "$solver" --csv "$WORK/windows-$n.csv" \
      "$prices" 2>"$WORK/windows-$n.err" || { echo "FAIL: orva-chart.exe $solver $mode: $(cat "$WORK/windows-$n.err")" >&2; bad=1; }
    tr -d '\r' <"$WORK/windows-$n.csv" >"$WORK/windows-$n.txt"
    if [ "$solver" = Naive ]; then
      cmp -s "$WORK/linux-$n.csv" "$WORK/windows-$n.txt" ||
        { echo "FAIL: $solver $mode differs from the Linux plug-in" >&2; diff "$WORK/linux-$n.csv" "$WORK/windows-$n.txt" | head -5 >&2; bad=1; }
    else
      awk -f "$here/same_answers.awk" "$WORK/linux-$n.csv" "$WORK/windows-$n.txt" ||
        { echo "FAIL: $solver $mode differs from the Linux plug-in" >&2; bad=1; }
    fi
    [ -s "$WORK/linux-$n.csv" ] || { echo "FAIL: no Linux result for $solver $mode" >&2; bad=1; }
  done
  exit $bad
} || fail "the Windows plug-in differs"
post Server-Stop '<iDummy>0</iDummy>' >/dev/null
[ $failures -eq 0 ]
