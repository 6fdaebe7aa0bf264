# Compares two files of server answers: the same text, except that numbers may differ by 1e-9
# relative (the C libraries of the two systems may round exp and log differently in the last
# bit). Prints the first difference and exits 1; exits 0 when they agree.
#   awk -f same_answers.awk EXPECTED ACTUAL
function numeric(s) { return s ~ /^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$/ }
function close_enough(a, b,   d, m) {
  if (a == b) return 1
  d = a - b; if (d < 0) d = -d
  m = a < 0 ? -a : a; if ((b < 0 ? -b : b) > m) m = b < 0 ? -b : b
  return d <= 1e-9 * m
}
NR == FNR { expected[FNR] = $0; n = FNR; next }
{
  if (!(FNR in expected)) { print "extra line " FNR ": " $0; bad = 1; exit 1 }
  if ($0 == expected[FNR]) next
  ne = split(expected[FNR], e, /[<>,= \t]/); na = split($0, a, /[<>,= \t]/)
  ok = ne == na
  for (i = 1; ok && i <= ne; i++) {
    if (e[i] == a[i]) continue
    ok = numeric(e[i]) && numeric(a[i]) && close_enough(e[i] + 0, a[i] + 0)
  }
  if (!ok) { print "line " FNR " differs:\n  expected: " expected[FNR] "\n  actual:   " $0; bad = 1; exit 1 }
}
END { if (!bad && FNR != n) { print "missing lines after " FNR; exit 1 } exit bad }
