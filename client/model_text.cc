/*
 * Turns bytes into padded Base64 text in one pass, whole three-byte groups first and then a tail
 * of one or two bytes, keeping no state between calls.
 */
#include "client/model_text.h"

#include <cstddef>

namespace orva::link {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string model_text(const unsigned char* bytes, int length) {
  if (!bytes || length <= 0) return {};
  const std::size_t n = static_cast<std::size_t>(length);
  std::string text;
  // Four characters per started group: 5 bytes reserve (5 + 2) / 3 * 4 = 8.
  text.reserve((n + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= n; at += 3) {
    const unsigned group = unsigned{bytes[at]} << 16 | unsigned{bytes[at + 1]} << 8 | bytes[at + 2];
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += kAlphabet[group >> 6 & 63];
    text += kAlphabet[group & 63];
  }
  if (at < n) {
    // One byte left gives two characters and "==", as 0x4D gives "TQ=="; two give three and "=".
    const bool two = at + 1 < n;
    const unsigned group = unsigned{bytes[at]} << 16 | (two ? unsigned{bytes[at + 1]} << 8 : 0u);
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += two ? kAlphabet[group >> 6 & 63] : '=';
    text += '=';
  }
  return text;
}

}  // namespace orva::link
