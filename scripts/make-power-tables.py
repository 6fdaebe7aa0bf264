#!/usr/bin/env python3
"""Writes the tables of powers that the exact decimal conversions of contract/ use, from exact
rationals, and checks the integer formulas for logarithms that they use with them. Run it from
the root of the tree; the files it writes are committed.

contract/tables/powers_of_five.inc (the decimal reader): for q from -342 to 308, the 128-bit
  T = floor(5^q * 2^e) with its top bit set, e, and whether T is exact.
contract/tables/powers_of_ten.inc (the shortest-digits writer): for e from -292 to 326,
  g = floor(10^e * 2^(127 - floor(log2(10^e)))) + 1, just above the scaled power.
"""
from fractions import Fraction


def floor_log(x, base):  # x a positive Fraction
    e = 0
    while Fraction(base) ** e > x:
        e -= 1
    while Fraction(base) ** (e + 1) <= x:
        e += 1
    return e


def hex128(t):
    return "0x%016xu, 0x%016xu" % (t >> 64, t & (2 ** 64 - 1))


def write(path, header, lines):
    with open(path, "w") as out:
        out.write(header)
        out.write("\n".join(lines) + "\n")


for e in range(-350, 351):
    assert floor_log(Fraction(10) ** e, 2) == (e * 1741647) >> 19, e
for q in range(-1080, 1030):
    assert floor_log(Fraction(2) ** q, 10) == (q * 1262611) >> 22, q
    assert floor_log(Fraction(3, 4) * Fraction(2) ** q, 10) == (q * 1262611 - 524031) >> 22, q

fives = []
for q in range(-342, 309):
    power = Fraction(5) ** q
    e = 127 - floor_log(power, 2)
    scaled = power * Fraction(2) ** e
    t = scaled.numerator // scaled.denominator
    assert 2 ** 127 <= t < 2 ** 128
    exact = "true" if scaled.denominator == 1 else "false"
    fives.append("    {%s, %d, %s},  // 5^%d" % (hex128(t), e, exact, q))
write("contract/tables/powers_of_five.inc",
      "// Made by scripts/make-power-tables.py: {high, low, e, exact} for 5^-342 .. 5^308,\n"
      "// with high:low = floor(5^q * 2^e) and its top bit set.\n", fives)

tens = []
for e in range(-292, 327):
    power = Fraction(10) ** e
    scaled = power * Fraction(2) ** (127 - floor_log(power, 2))
    g = scaled.numerator // scaled.denominator + 1
    assert 2 ** 127 < g < 2 ** 128
    tens.append("    {%s},  // 10^%d" % (hex128(g), e))
write("contract/tables/powers_of_ten.inc",
      "// Made by scripts/make-power-tables.py: {high, low} for 10^-292 .. 10^326,\n"
      "// with high:low = floor(10^e * 2^(127 - floor(log2(10^e)))) + 1.\n", tens)
