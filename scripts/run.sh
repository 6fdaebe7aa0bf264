#!/usr/bin/env bash
# Builds and installs Orva into ./install, starts the server and runs the demo: the solvers it
# offers, a forecast and a walk-forward backtest of the sample price file, drawn as charts.
# Installs the Debian packages it needs when they are missing. The server keeps running
# afterwards; `install/bin/orvactl stop` ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
cmake --install build --prefix "$root/install" >/dev/null
bin="$root/install/bin"
out="$root/out"
mkdir -p "$out"

# The server registers itself at its first start; OrvaLink starts it again when none answers.
if ! "$bin/orvactl" status >/dev/null 2>&1; then
  setsid "$bin/orvahost" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 50); do "$bin/orvactl" status >/dev/null 2>&1 && break; sleep 0.1; done
fi
"$bin/orvactl" status
echo
"$bin/orvactl" solvers
echo
echo "Forecast of the close price, 10 steps, Theta:"
"$bin/orvactl" forecast --solver Theta --column Close --horizon 10 data/aapl-daily.csv
echo
"$bin/orva-chart" --solver Theta --csv "$out/theta.csv" --svg "$out/theta.svg" data/aapl-daily.csv
"$bin/orva-chart" --walk-forward --solver ExponentialSmoothing --csv "$out/backtest.csv" \
  --svg "$out/backtest.svg" data/aapl-daily.csv
echo
echo "Charts: $out/theta.svg and $out/backtest.svg"
echo "The server keeps running at http://localhost:18041; stop it with: $bin/orvactl stop"
