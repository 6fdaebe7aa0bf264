// Shortest digits by the Schubfach method (R. Giulietti, "The Schubfach way to render doubles").
// A double c * 2^q has the rounding interval (c - 1/2) 2^q .. (c + 1/2) 2^q (the lower half is a
// quarter when c is a power of two above the least normal one), inclusive when c is even. With
// k = floor(log10(2^q)) (or of 3/4 2^q for the narrower interval) the interval scaled by 10^-k is
// at least one wide and less than ten, so the shortest decimal in it is either one of the two
// multiples of ten around the scaled double (one digit fewer than s) or one of the two integers
// around it. Four times the scaled bounds and the scaled double are computed from a 128-bit
// power of ten g just above the true one (the table), rounded to odd, which keeps every
// comparison below exact.
#include "contract/shortest_digits.h"

#include <cstring>

#include "contract/wide_multiply.h"

namespace orva {
namespace {

constexpr int kLowestPower = -292;
constexpr int kHighestPower = 326;
constexpr Wide kPowersOfTen[] = {
#include "contract/tables/powers_of_ten.inc"
};
static_assert(sizeof kPowersOfTen / sizeof kPowersOfTen[0] == kHighestPower - kLowestPower + 1);

// The top 64 bits of g * cp / 2^64 (of the 192-bit product), with the lowest bit set when
// anything below them is not zero or one.
std::uint64_t round_to_odd(const Wide& g, std::uint64_t cp) {
  const Wide x = multiply_wide(g.low, cp);
  const Wide y = multiply_wide(g.high, cp);
  const std::uint64_t low = y.low + x.high;
  const std::uint64_t high = y.high + (low < x.high ? 1 : 0);
  return high | (low > 1 ? 1 : 0);
}

// floor(e log10 2), floor(e log10 (3/4 2)) and floor(e log2 10) for the exponents of doubles
// (checked against exact values by the script that makes the table).
int floor_log10_pow2(int e) { return (e * 1262611) >> 22; }
int floor_log10_three_quarters_pow2(int e) { return (e * 1262611 - 524031) >> 22; }
int floor_log2_pow10(int e) { return (e * 1741647) >> 19; }

ShortestDigits remove_trailing_zeros(ShortestDigits d) {
  if (d.digits == 0) return {0, 0};
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

}  // namespace

ShortestDigits shortest_digits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t c;
  int q;
  if (biased != 0) {
    c = (std::uint64_t{1} << 52) | fraction;
    q = biased - 1075;
    // An integer below 2^53 is its own shortest decimal.
    if (q <= 0 && -q < 53 && (c & ((std::uint64_t{1} << -q) - 1)) == 0)
      return remove_trailing_zeros({c >> -q, 0});
  } else {
    if (fraction == 0) return {0, 0};
    c = fraction;
    q = -1074;
  }
  const bool even = c % 2 == 0;
  const bool lower_closer = fraction == 0 && biased > 1;
  const std::uint64_t cbl = 4 * c - 2 + (lower_closer ? 1 : 0);
  const std::uint64_t cb = 4 * c;
  const std::uint64_t cbr = 4 * c + 2;
  const int k = lower_closer ? floor_log10_three_quarters_pow2(q) : floor_log10_pow2(q);
  const int h = q + floor_log2_pow10(-k) + 1;  // 1 to 4
  const Wide& g = kPowersOfTen[-k - kLowestPower];
  const std::uint64_t vbl = round_to_odd(g, cbl << h);
  const std::uint64_t vb = round_to_odd(g, cb << h);
  const std::uint64_t vbr = round_to_odd(g, cbr << h);
  const std::uint64_t lower = vbl + (even ? 0 : 1);
  const std::uint64_t upper = vbr - (even ? 0 : 1);
  const std::uint64_t s = vb / 4;
  if (s >= 10) {
    const std::uint64_t sp = s / 10;
    const bool up_inside = lower <= 40 * sp;
    const bool wp_inside = 40 * sp + 40 <= upper;
    if (up_inside != wp_inside) return remove_trailing_zeros({sp + (wp_inside ? 1 : 0), k + 1});
  }
  const bool u_inside = lower <= 4 * s;
  const bool w_inside = 4 * s + 4 <= upper;
  if (u_inside != w_inside) return remove_trailing_zeros({s + (w_inside ? 1 : 0), k});
  const std::uint64_t middle = 4 * s + 2;
  const bool up = vb > middle || (vb == middle && (s & 1) != 0);
  return remove_trailing_zeros({s + (up ? 1 : 0), k});
}

}  // namespace orva
