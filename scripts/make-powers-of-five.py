#!/usr/bin/env python3
"""Writes contract/tables/powers_of_five.inc: for every decimal exponent q from -342 to 308, the
power 5^q as a 128-bit significand T (its top bit set) and a binary exponent e with
T <= 5^q * 2^e < T + 1, i.e. T = floor(5^q * 2^e), and whether T is exact. Run it from the root
of the tree; the file it writes is committed."""
from fractions import Fraction

LOWEST, HIGHEST = -342, 308
lines = []
for q in range(LOWEST, HIGHEST + 1):
    power = Fraction(5) ** q
    e = 0
    while power * Fraction(2) ** e >= 2 ** 128:
        e -= 1
    while power * Fraction(2) ** e < 2 ** 127:
        e += 1
    scaled = power * Fraction(2) ** e
    t = scaled.numerator // scaled.denominator
    exact = scaled.denominator == 1
    lines.append("    {0x%016xu, 0x%016xu, %d, %s},  // 5^%d" %
                 (t >> 64, t & (2 ** 64 - 1), e, "true" if exact else "false", q))

with open("contract/tables/powers_of_five.inc", "w") as out:
    out.write("// Made by scripts/make-powers-of-five.py: {high, low, e, exact} for 5^%d .. 5^%d,\n"
              % (LOWEST, HIGHEST))
    out.write("// with high:low = floor(5^q * 2^e) and its top bit set.\n")
    out.write("\n".join(lines) + "\n")
