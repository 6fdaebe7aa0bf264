// The text forms of doubles on the wire, written and read without the C library's formatted I/O.
#ifndef ORVA_CONTRACT_DOUBLE_TEXT_H
#define ORVA_CONTRACT_DOUBLE_TEXT_H

#include <cstddef>

namespace orva {

// The room that format_double needs: its texts are at most 24 characters
// ("-2.2250738585072014E-308"), and it writes all of the room.
constexpr std::size_t kMaxDoubleText = 32;

// Writes the text of `value` to `out` (room for kMaxDoubleText characters, all of which it may
// write; no terminator) and returns its length: "INF", "-INF" and "NaN" as the toolkit writes them,
// every other value as the shortest decimal that reads back as the same double, with an upper-case
// "E" when it has an exponent ("0.1", "-3", "1.2345678901234567E+300").
std::size_t format_double(double value, char* out);

// Reads the text [begin, end) when it has one of the plain forms that format_double and the
// toolkit write: "INF", "-INF", "NaN", or an optional minus sign, digits with an optional
// fraction, and an optional exponent ("E" or "e", optional sign, digits). The value is the
// correctly rounded double of the decimal, as the C library's reader gives it. False for any other
// text, or a decimal outside the range of doubles: the caller leaves such text to the toolkit's
// reader, which has the last word on what it means.
bool parse_plain_double(const char* begin, const char* end, double* value);

// Reads the plain decimal that starts at `begin` (an optional minus sign, digits, an optional
// fraction of "." and digits, an optional exponent of "E" or "e", an optional sign and digits) as
// far as it goes, and returns where it ends, with the correctly rounded double in `*value`. Null
// when no such decimal starts there, when it runs up to `end` (it may go on past it), and for the
// rare decimals that only parse_plain_double reads: more than 19 significant digits, an exponent
// of more than four digits, "5." and the like, and values that are no normal double (zero aside).
const char* read_plain_decimal(const char* begin, const char* end, double* value);

}  // namespace orva

#endif  // ORVA_CONTRACT_DOUBLE_TEXT_H
