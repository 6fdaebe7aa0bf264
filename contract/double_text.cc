#include "contract/double_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "contract/orva_soap.h"  // the toolkit's NaN

namespace orva {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals(const char* begin, const char* end, const char* text) {
  const std::size_t n = std::strlen(text);
  return static_cast<std::size_t>(end - begin) == n && std::memcmp(begin, text, n) == 0;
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
  const std::to_chars_result r = std::to_chars(out, out + kMaxDoubleText, value);
  const std::size_t n = static_cast<std::size_t>(r.ptr - out);
  // An exponent, if any, ends the text: "e", a sign and two or three digits. Its marker is
  // written in upper case, as in the toolkit's own texts.
  if (n >= 5 && out[n - 4] == 'e') out[n - 4] = 'E';
  if (n >= 6 && out[n - 5] == 'e') out[n - 5] = 'E';
  return n;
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
  // The reader takes exactly the plain decimals that start with a digit (after the sign), when it
  // takes the whole text: no other scan of the text is needed.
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
