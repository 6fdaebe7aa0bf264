#!/bin/sh
# orvactl.exe under Wine gives what the Linux orvactl gives for the same server and price file:
# its status, the solver list and a forecast; its stop command ends OrvaHost.exe with exit code 0.
# Runs inside wine-test.sh (own namespace, prefix and wineserver).
set -u
here=$(dirname "$0")
. "$here/soap.sh"
prices="$ORVA_SOURCE/data/aapl-daily.csv"
linux_ctl="$ORVA_LINUX_BUILD/bin/orvactl"

# run_all NAME PROGRAM...: what the commands print, with their exit codes and without CRs,
# into $WORK/NAME.
run_all() {
  name=$1
  shift
  : >"$WORK/$name"
  for solver in "" Naive "Exponential Smoothing"; do
    if [ -z "$solver" ]; then
      { "$@" status; echo "exit $?"; "$@" solvers; echo "exit $?"; } >"$WORK/$name.raw" 2>&1
    else
      "$@" forecast --solver "$solver" --horizon 3 "$prices" >"$WORK/$name.raw" 2>&1
      echo "exit $?" >>"$WORK/$name.raw"
    fi
    tr -d '\r' <"$WORK/$name.raw" >>"$WORK/$name"
  done
}

"$ORVA_WINE_RUN" "$ORVA_BIN/OrvaHost.exe" 2>/dev/null &
host=$!
wait_for_server || { fail "OrvaHost.exe does not answer"; exit 1; }
run_all windows "$ORVA_WINE_RUN" "$ORVA_BIN/orvactl.exe"
grep -q '^Naive ' "$WORK/windows" || fail "orvactl.exe lists no Naive solver"
grep -q '^1,135.350006,' "$WORK/windows" || fail "orvactl.exe forecasts no Naive step"
if [ -x "$linux_ctl" ]; then
  mkdir -p "$WORK/config" "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" run_all linux "$linux_ctl"
  awk -f "$here/same_answers.awk" "$WORK/linux" "$WORK/windows" ||
    fail "orvactl.exe answers otherwise than the Linux orvactl"
fi
"$ORVA_WINE_RUN" "$ORVA_BIN/orvactl.exe" stop >/dev/null 2>&1 || fail "orvactl.exe stop fails"
wait $host
code=$?
[ $code -eq 0 ] || fail "OrvaHost.exe ends with $code after orvactl stop, expected 0"
[ $failures -eq 0 ]
