// POSIX has no code page for a program's texts: well-formed UTF-8 travels as it is, and any
// other bytes as one character per byte.
#include <cstring>

#include "platform/caller_text.h"

namespace orva {
namespace {

// The length of the well-formed UTF-8 sequence at `s` (of `n` bytes left), or 0.
std::size_t sequence_length(const unsigned char* s, std::size_t n) {
  const unsigned char c = s[0];
  if (c < 0x80) return 1;
  std::size_t len = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (n < len || s[1] < low || s[1] > high) return 0;
  for (std::size_t i = 2; i < len; ++i)
    if (s[i] < 0x80 || s[i] > 0xBF) return 0;
  return len;
}

bool is_utf8(const char* text, std::size_t n) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t i = 0; i < n;) {
    const std::size_t len = sequence_length(s + i, n - i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace

std::string caller_text_to_wire(const char* text, CallerTextForm* form) {
  const std::size_t n = std::strlen(text);
  if (is_utf8(text, n)) {
    *form = CallerTextForm::kUtf8;
    return std::string(text, n);
  }
  *form = CallerTextForm::kByteChars;
  std::string wire;
  wire.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      wire += static_cast<char>(c);
    } else {
      wire += static_cast<char>(0xC0 | (c >> 6));
      wire += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return wire;
}

std::string caller_text_from_wire(const char* wire, CallerTextForm form) {
  const std::size_t n = std::strlen(wire);
  if (form != CallerTextForm::kByteChars) return std::string(wire, n);
  // Back to one byte per character, when every character is one of 0 to 255.
  std::string bytes;
  bytes.reserve(n);
  const auto* s = reinterpret_cast<const unsigned char*>(wire);
  for (std::size_t i = 0; i < n;) {
    if (s[i] < 0x80) {
      bytes += static_cast<char>(s[i++]);
    } else if ((s[i] == 0xC2 || s[i] == 0xC3) && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      bytes += static_cast<char>(((s[i] & 0x03) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else {
      return std::string(wire, n);
    }
  }
  return bytes;
}

CallerTextForm server_text_form() { return CallerTextForm::kUtf8; }

}  // namespace orva
