#!/usr/bin/env bash
# Fails when a test run skipped a test that tests/allowed-skips.txt does not name for its preset,
# naming each such test; a skip that the list allows is shown with its reason.
#   scripts/check-skips.sh PRESET CTEST_OUTPUT_FILE
set -euo pipefail
preset=$1
output=$2
list="$(dirname "$0")/../tests/allowed-skips.txt"
status=0
while IFS= read -r name; do
  reason=""
  while read -r p pattern why; do
    [[ -z "$p" || "$p" == \#* ]] && continue
    # shellcheck disable=SC2053  # the pattern's wildcards are meant
    if [[ "$p" == "$preset" && "$name" == $pattern ]]; then reason=$why; break; fi
  done <"$list"
  if [[ -n "$reason" ]]; then
    echo "skipped as allowed ($preset): $name: $reason"
  else
    echo "SKIPPED, and not allowed in tests/allowed-skips.txt ($preset): $name" >&2
    status=1
  fi
done < <(sed -nE 's/^[[:space:]]*[0-9]+ - (.+) \(Skipped\)$/\1/p' "$output")
exit $status
