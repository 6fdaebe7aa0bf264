#!/bin/sh
# Runs the performance benchmarks and prints their figures as one Markdown table: each figure
# side by side with the floor it is compared with, measured in the same run, and their ratio.
#   bench/run.sh BUILD_DIR [BENCHMARK ...]
# BENCHMARK is one of exchange_latency array_throughput forecast_overhead walk_forward
# server_memory (all of them by default). The benchmark programs are built first. Each runs with
# its own server in a private network namespace, so that nothing else on the fixed port meets it;
# each stops by itself (a few minutes in all). The forecast accuracy benchmark against R is
# separate: bench/forecast_accuracy/run.sh.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: bench/run.sh BUILD_DIR [BENCHMARK ...]}
shift
all="exchange_latency array_throughput forecast_overhead walk_forward server_memory"
[ $# -gt 0 ] || set -- $all
targets=
for name in "$@"; do
  case " $all " in
    *" $name "*) targets="$targets orva_bench_$name" ;;
    *) echo "bench/run.sh: no benchmark named $name (one of: $all)" >&2; exit 2 ;;
  esac
done
# shellcheck disable=SC2086
cmake --build "$build" --target $targets >/dev/null

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC') on ${cpu:-an unknown CPU}, $(nproc) CPUs"
echo
echo "| Benchmark | Figure | Measured | Floor | Ratio | Goal |"
echo "|---|---|---|---|---|---|"
failed=0
for name in "$@"; do
  if ! "$here/../tests/netns-run.sh" "$build/bin/orva_bench_$name"; then
    echo "bench/run.sh: $name failed" >&2
    failed=1
  fi
done
exit $failed
