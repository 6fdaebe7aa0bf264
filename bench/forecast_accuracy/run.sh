#!/bin/sh
# Forecast accuracy, interval coverage and speed of our solvers against R's forecast package on
# the same hold-outs. Usage: bench/forecast_accuracy/run.sh BUILD_DIR [PRICE_CSV ...]
# Needs Rscript with the forecast package, and the orva_forecast_accuracy target built in
# BUILD_DIR (cmake --build BUILD_DIR --target orva_forecast_accuracy). The comparisons are the
# rows of methods.txt in this folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [PRICE_CSV ...]}
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
Rscript "$here/export_series.R" "$work/series" "$@"
Rscript "$here/r_forecasts.R" "$work/series" "$here/methods.txt" "$work/r_results.csv"
"$build/bin/orva_forecast_accuracy" "$work/series" "$work/r_results.csv" "$here/methods.txt"
