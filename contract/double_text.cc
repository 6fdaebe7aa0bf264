#include "contract/double_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "contract/orva_soap.h"  // the toolkit's NaN
#include "contract/shortest_digits.h"
#include "contract/wide_multiply.h"

namespace orva {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals(const char* begin, const char* end, const char* text) {
  const std::size_t n = std::strlen(text);
  return static_cast<std::size_t>(end - begin) == n && std::memcmp(begin, text, n) == 0;
}

// The decimal reader: a decimal w * 10^q with w of at most 19 digits becomes the nearest double
// by one of two exact means.
//   - When w and 10^q are both doubles (w <= 2^53, |q| <= 22), by one multiplication or division,
//     which IEEE arithmetic rounds correctly (only where doubles are computed in double precision).
//   - Otherwise from a 128-bit significand T of 5^q (T <= 5^q * 2^e < T + 1, from the table) and w
//     shifted up to 64 significant bits: their product is w * 10^q scaled by a power of two, short
//     of the true product by less than 2^64 (nothing when T is exact). The 53 bits of the double
//     and its rounding follow from the top 128 bits of the product, unless the product lies so
//     close below a point halfway between two doubles that the shortfall may hide which side it
//     is on; that case, as rare as one in 2^64 decimals, is left to the C++ library's reader.

struct PowerOfFive {
  std::uint64_t high;
  std::uint64_t low;
  int e;
  bool exact;
};

constexpr int kLowestPower = -342;
constexpr int kHighestPower = 308;
constexpr PowerOfFive kPowersOfFive[] = {
#include "contract/tables/powers_of_five.inc"
};
static_assert(sizeof kPowersOfFive / sizeof kPowersOfFive[0] == kHighestPower - kLowestPower + 1);

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// w * 10^q for 0 < w < 10^19, when the means above decide it and it is a normal double.
bool decimal_to_double(std::uint64_t w, int q, double* value) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
  if (w <= (std::uint64_t{1} << 53) && q >= -22 && q <= 22) {
    const double d = static_cast<double>(w);
    *value = q < 0 ? d / kExactPowersOfTen[-q] : d * kExactPowersOfTen[q];
    return true;
  }
#endif
  if (q < kLowestPower || q > kHighestPower) return false;
  const PowerOfFive& t = kPowersOfFive[q - kLowestPower];
  const int lz = leading_zeros(w);
  const std::uint64_t wn = w << lz;
  // The product wn * T, 192 bits: top:middle:bottom, its top bit at 191 or 190.
  const Wide a = multiply_wide(wn, t.high);
  const Wide b = multiply_wide(wn, t.low);
  const std::uint64_t middle = a.low + b.high;
  const std::uint64_t top = a.high + (middle < a.low ? 1 : 0);
  const std::uint64_t bottom = b.low;
  // The double's 53 bits are the top 53 of the product; below them, in top:middle, the rest R
  // of 74 or 75 bits, compared with the half H of the double's last bit.
  const int below = (top >> 63) ? 11 : 10;  // bits of top under the 53
  std::uint64_t m = top >> below;
  const std::uint64_t rest = top & ((std::uint64_t{1} << below) - 1);
  const std::uint64_t half = std::uint64_t{1} << (below - 1);
  bool up;
  if (rest > half || (rest == half && middle != 0)) {
    up = true;
  } else if (rest == half) {  // R = H exactly in top:middle: the bottom and shortfall decide
    up = t.exact ? bottom != 0 || (m & 1) != 0 : true;
  } else {
    // Below H. Only when R is one short of H in top:middle can the shortfall (less than wn)
    // carry the bottom over into H or beyond.
    if (!t.exact && rest == half - 1 && middle == ~std::uint64_t{0} && bottom + wn < bottom)
      return false;
    up = false;
  }
  m += up ? 1 : 0;
  // value = m * 2^(below + 128 + q - lz - e): wn * T is w * 10^q * 2^(lz + e - q).
  int exponent = below + 128 + q - lz - t.e;
  if (m == std::uint64_t{1} << 53) {  // rounded up to the next power of two
    m >>= 1;
    ++exponent;
  }
  const int biased = exponent + 52 + 1023;
  if (biased < 1 || biased > 2046) return false;  // below the normal doubles, or beyond them
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(biased) << 52) | (m & ((std::uint64_t{1} << 52) - 1));
  std::memcpy(value, &bits, sizeof bits);
  return true;
}

// 10^0 .. 10^19.
constexpr std::uint64_t kTens[] = {1u,
                                   10u,
                                   100u,
                                   1000u,
                                   10000u,
                                   100000u,
                                   1000000u,
                                   10000000u,
                                   100000000u,
                                   1000000000u,
                                   10000000000u,
                                   100000000000u,
                                   1000000000000u,
                                   10000000000000u,
                                   100000000000000u,
                                   1000000000000000u,
                                   10000000000000000u,
                                   100000000000000000u,
                                   1000000000000000000u,
                                   10000000000000000000u};

constexpr int kMostDigits = 19;  // 10^19 < 2^64

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
// Eight bytes of text at once, the first in the lowest byte: how many of them, from the first,
// are digits. A byte whose high nibble is 3 and that stays below 0x40 when 6 is added is a digit;
// a carry out of a byte reaches only bytes after it.
int leading_digits(std::uint64_t bytes) {
  const std::uint64_t other = ((bytes & 0xF0F0F0F0F0F0F0F0u) |
                               (((bytes + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) ^
                              0x3333333333333333u;
  return other ? __builtin_ctzll(other) / 8 : 8;
}

// The value of the first k (1 to 8) digits of the eight bytes: the others are shifted out, and
// zeros come in ahead of the digits.
std::uint64_t value_of_leading_digits(std::uint64_t bytes, int k) {
  bytes = (bytes - 0x3030303030303030u) << (8 * (8 - k));
  bytes = bytes * 10 + (bytes >> 8);  // pairs of digits in every other byte
  return (((bytes & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
          (((bytes >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
         32;
}
#endif

// Takes the digits at `p` into `*w`, counting them in `*digits`; past kMostDigits they are only
// counted. Returns the first byte after them.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline const char*
take_digits(const char* p, const char* end, std::uint64_t* w, int* digits) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
  while (end - p >= 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const int k = leading_digits(bytes);
    if (k == 0) return p;
    if (*digits + k > kMostDigits) break;
    *w = *w * kTens[k] + value_of_leading_digits(bytes, k);
    *digits += k;
    p += k;
    if (k < 8) return p;
  }
#endif
  for (; p < end && is_digit(*p); ++p) {
    if (*digits < kMostDigits) *w = *w * 10 + static_cast<unsigned>(*p - '0');
    ++*digits;
  }
  return p;
}

// read_plain_decimal; with `whole`, the decimal may (and must) run up to `end`.
const char* read_decimal(const char* p, const char* end, bool whole, double* value) {
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (p == end || !is_digit(*p)) return nullptr;
  std::uint64_t w = 0;
  int digits = 0;  // from the first one that is not zero
  int q = 0;
  while (p < end && *p == '0') ++p;
  p = take_digits(p, end, &w, &digits);
  if (p < end && *p == '.') {
    ++p;
    if (p == end || !is_digit(*p)) return nullptr;
    const char* const fraction = p;
    if (w == 0)
      while (p < end && *p == '0') ++p;
    p = take_digits(p, end, &w, &digits);
    q = -static_cast<int>(p - fraction);
  }
  if (digits > kMostDigits) return nullptr;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    const bool below_one = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    const char* const first = p;
    int x = 0;
    for (; p < end && is_digit(*p); ++p) {
      if (p - first == 4) return nullptr;
      x = x * 10 + (*p - '0');
    }
    if (p == first) return nullptr;
    q += below_one ? -x : x;
  }
  if (whole ? p != end : p == end) return nullptr;
  double v = 0;
  if (w != 0 && !decimal_to_double(w, q, &v)) return nullptr;
  *value = negative ? -v : v;
  return p;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of d (1 to 20).
int digit_count(std::uint64_t d) {
  if (d < 10) return 1;
  const int bits = 64 - leading_zeros(d);
  const int n = ((bits * 1233) >> 12) + 1;  // bits * log10(2), rounded up or exact
  return n - (d < kTens[n - 1] ? 1 : 0);
}

// Writes the eight digits of `d` (below 10^8, with leading zeros) to `out`, in pairs.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline void
write_eight_digits(std::uint32_t d, char* out) {
  const std::uint32_t high = d / 10000, low = d % 10000;
  std::memcpy(out, kDigitPairs + 2 * (high / 100), 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (high % 100), 2);
  std::memcpy(out + 4, kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(out + 6, kDigitPairs + 2 * (low % 100), 2);
}

// The digits of a shortest decimal (at most 17) in a buffer of fixed size, from `first`, with
// room after them, so that they can be copied in pieces of fixed length.
struct Digits {
  char text[24 + 32];
  int first;
  int count;
};

void write_digits(std::uint64_t d, Digits* out) {
  write_eight_digits(static_cast<std::uint32_t>(d / 10000000000000000u), out->text);
  write_eight_digits(static_cast<std::uint32_t>(d / 100000000 % 100000000), out->text + 8);
  write_eight_digits(static_cast<std::uint32_t>(d % 100000000), out->text + 16);
  out->count = digit_count(d);
  out->first = 24 - out->count;
}

}  // namespace

std::size_t format_double(double value, char* out) {
  if (std::isnan(value)) {
    std::memcpy(out, "NaN", 3);
    return 3;
  }
  if (std::isinf(value)) {
    if (value > 0) {
      std::memcpy(out, "INF", 3);
      return 3;
    }
    std::memcpy(out, "-INF", 4);
    return 4;
  }
  const ShortestDigits d = shortest_digits(value);
  Digits digits;
  write_digits(d.digits, &digits);
  const char* const first = digits.text + digits.first;
  const int n = digits.count;
  // The shorter of the two forms, the plain one on a tie, as the C++ library's shortest text
  // chooses: "1234.5", "0.00012", "1200" or "1.2E+21", "5E-324". The text is made in `text` by
  // copies of fixed length (past its end where that is harmless), and copied out in one piece.
  char text[64];
  std::size_t at = 0;
  if (std::signbit(value)) text[at++] = '-';
  const int exponent = d.exponent + n - 1;  // of the scientific form
  const int scientific = n + (n > 1 ? 1 : 0) + 2 + (exponent >= 100 || exponent <= -100 ? 3 : 2);
  const int plain = d.exponent >= 0 ? n + d.exponent : n + d.exponent > 0 ? n + 1 : 2 - d.exponent;
  if (plain <= scientific) {
    if (d.exponent > 0 && std::fabs(value) >= 0x1p53) {
      // A plain integer beyond the shortest digits is written with all of its own digits there
      // (not with zeros): the library's text, for the few doubles from 2^53 to about 10^22.
      const std::to_chars_result r = std::to_chars(out, out + kMaxDoubleText, value);
      return static_cast<std::size_t>(r.ptr - out);
    }
    if (d.exponent >= 0) {  // digits and zeros: at most 22 characters
      std::memcpy(text + at, first, 24);
      std::memset(text + at + n, '0', 8);
      at += static_cast<std::size_t>(n + d.exponent);
    } else if (n + d.exponent > 0) {  // a point among the digits
      const int whole = n + d.exponent;
      std::memcpy(text + at, first, 16);
      text[at + static_cast<std::size_t>(whole)] = '.';
      std::memcpy(text + at + static_cast<std::size_t>(whole) + 1, first + whole, 16);
      at += static_cast<std::size_t>(n + 1);
    } else {  // "0." and zeros before the digits: at most 22 characters
      const std::size_t zeros = static_cast<std::size_t>(-d.exponent - n);
      text[at] = '0';
      text[at + 1] = '.';
      std::memset(text + at + 2, '0', 24);
      std::memcpy(text + at + 2 + zeros, first, 24);
      at += 2 + zeros + static_cast<std::size_t>(n);
    }
  } else {
    text[at] = first[0];
    if (n > 1) {
      text[at + 1] = '.';
      std::memcpy(text + at + 2, first + 1, 16);
      at += static_cast<std::size_t>(n + 1);
    } else {
      at += 1;
    }
    text[at++] = 'E';
    text[at++] = exponent < 0 ? '-' : '+';
    int x = exponent < 0 ? -exponent : exponent;
    if (x >= 100) {
      text[at++] = static_cast<char>('0' + x / 100);
      x %= 100;
    }
    std::memcpy(text + at, kDigitPairs + 2 * x, 2);
    at += 2;
  }
  std::memcpy(out, text, kMaxDoubleText);
  return at;
}

const char* read_plain_decimal(const char* begin, const char* end, double* value) {
  return read_decimal(begin, end, /*whole=*/false, value);
}

bool parse_plain_double(const char* begin, const char* end, double* value) {
  const std::size_t n = static_cast<std::size_t>(end - begin);
  if (n == 0 || n > 64) return false;
  if (begin[n - 1] == 'F' || begin[n - 1] == 'N') {
    if (equals(begin, end, "INF")) {
      *value = std::numeric_limits<double>::infinity();
      return true;
    }
    if (equals(begin, end, "-INF")) {
      *value = -std::numeric_limits<double>::infinity();
      return true;
    }
    if (equals(begin, end, "NaN")) {
      *value = DBL_NAN;
      return true;
    }
    return false;
  }
  if (read_decimal(begin, end, /*whole=*/true, value)) return true;
  // The rare decimals that the reader above leaves: the C++ library's reader takes exactly the
  // plain decimals that start with a digit (after the sign), when it takes the whole text.
  const char* first = begin;
  if (*first == '-') ++first;
  if (first == end || !is_digit(*first)) return false;
  double parsed = 0;
  const std::from_chars_result r = std::from_chars(begin, end, parsed);
  if (r.ec != std::errc() || r.ptr != end) return false;
  *value = parsed;
  return true;
}

}  // namespace orva
