// 64-bit integer steps of the exact decimal conversions (double_text.cc, shortest_digits.cc),
// with the compiler's 128-bit integers where it has them.
#ifndef ORVA_CONTRACT_WIDE_MULTIPLY_H
#define ORVA_CONTRACT_WIDE_MULTIPLY_H

#include <cstdint>

namespace orva {

struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

// The full 128-bit product of a and b.
inline Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
#endif
}

// The number of zero bits above the highest one of w (w != 0).
inline int leading_zeros(std::uint64_t w) {
#if defined(__GNUC__)
  return __builtin_clzll(w);
#else
  int n = 0;
  for (; !(w >> 63); w <<= 1) ++n;
  return n;
#endif
}

}  // namespace orva

#endif  // ORVA_CONTRACT_WIDE_MULTIPLY_H
