#!/bin/sh
# Runs a fuzz target for a fixed number of inputs with a fixed seed over its seed corpus, so that
# every machine tries the same inputs; SECONDS bounds the run on a slow machine.
#   run_fuzz.sh TARGET CORPUS SECONDS [RUNS]
# Exits 77 (skipped) when the target was not built (no clang or libFuzzer here); otherwise with the
# target's own status: non-zero on a crash, a leak, a time-out or too much memory.
target=$1 corpus=$2 seconds=$3 runs=${4:-20000}
if [ ! -x "$target" ]; then
  echo "skipped: $target was not built (clang and libFuzzer are needed)"
  exit 77
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# New inputs go to the scratch folder; the committed corpus is only read.
"$target" -seed=1 -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work" "$corpus"
status=$?
for f in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
  [ -e "$f" ] && echo "artifact: $(basename "$f"): $(od -c "$f" | head -20)"
done
exit $status
