#!/bin/sh
# Runs the performance benchmarks and prints their figures as one Markdown table: each figure
# side by side with the floor it is compared with, measured in the same run, and their ratio.
#   bench/run.sh [--runs N] [--cpu C] BUILD_DIR [BENCHMARK ...]
# BENCHMARK is one of exchange_latency array_throughput forecast_overhead walk_forward
# walk_forward_wire server_memory (all of them by default). The benchmark programs are built
# first. Each runs with its own server in a private network namespace, so that nothing else on
# the fixed port meets it; each stops by itself (a few minutes in all). With --runs N every
# benchmark runs N times in a row and each row printed is the run of median ratio (of median
# figure where a row has no ratio), so that figure and floor come from the same run. With --cpu C
# every benchmark, its server and its floor's peers run on CPU C alone: client and server then
# take turns on one CPU, and the figures show the work that both sides do, without the cost of
# waking a peer on another CPU (which on a virtual machine can be most of a small exchange). The
# forecast accuracy benchmark against R is separate: bench/forecast_accuracy/run.sh.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: bench/run.sh [--runs N] [--cpu C] BUILD_DIR [BENCHMARK ...]"
runs=1
pin=
while :; do
  case "${1:-}" in
    --runs) runs=${2:?$usage}; shift 2 ;;
    --cpu) pin="taskset -c ${2:?$usage}"; shift 2 ;;
    *) break ;;
  esac
done
build=${1:?$usage}
shift
all="exchange_latency array_throughput forecast_overhead walk_forward walk_forward_wire server_memory"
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
echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC') on ${cpu:-an unknown CPU}, $(nproc) CPUs" \
  "(median of $runs${pin:+, all on one CPU})"
echo
echo "| Benchmark | Figure | Measured | Floor | Ratio | Goal |"
echo "|---|---|---|---|---|---|"
failed=0
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
for name in "$@"; do
  : >"$rows"
  i=0
  while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    # shellcheck disable=SC2086
    if ! $pin "$here/../tests/netns-run.sh" "$build/bin/orva_bench_$name" | sed "s/^/$i	/" >>"$rows"
    then
      echo "bench/run.sh: $name failed" >&2
      failed=1
    fi
  done
  # Per row (its first two cells), the run whose ratio (or else figure) is the median.
  awk -F'\t' -v runs="$runs" '
    function number(cell) { gsub(/[^0-9.eE+-]/, "", cell); return cell + 0 }
    {
      split($2, cell, "|")
      key = cell[2] "|" cell[3]
      if (!(key in count)) order[++keys] = key
      n = ++count[key]
      text[key, n] = $2
      value[key, n] = cell[6] ~ /[0-9]/ ? number(cell[6]) : number(cell[4])
    }
    END {
      for (k = 1; k <= keys; ++k) {
        key = order[k]; n = count[key]
        for (a = 1; a <= n; ++a) pick[a] = a
        for (a = 1; a <= n; ++a)
          for (b = a + 1; b <= n; ++b)
            if (value[key, pick[b]] < value[key, pick[a]]) { t = pick[a]; pick[a] = pick[b]; pick[b] = t }
        print text[key, pick[int((n + 1) / 2)]]
      }
    }' "$rows"
done
exit $failed
