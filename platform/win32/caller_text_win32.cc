// A Windows program's texts are in its ANSI code page: they travel as the characters that the
// code page gives them, and come back in it.
#include <windows.h>

#include <cstring>
#include <new>

#include "platform/caller_text.h"

namespace orva {
namespace {

// `text` of `n` bytes in code page `from`, made into code page `to`; empty when it cannot be.
std::string convert(const char* text, int n, UINT from, UINT to) {
  if (n == 0) return std::string();
  const int wide = MultiByteToWideChar(from, 0, text, n, nullptr, 0);
  if (wide <= 0) return std::string();
  std::wstring chars(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(from, 0, text, n, &chars[0], wide);
  const int bytes = WideCharToMultiByte(to, 0, chars.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(to, 0, chars.data(), wide, &out[0], bytes, nullptr, nullptr);
  return out;
}

}  // namespace

std::string caller_text_to_wire(const char* text, CallerTextForm* form) {
  *form = CallerTextForm::kCodePage;
  const int n = static_cast<int>(std::strlen(text));
  const std::string wire = convert(text, n, CP_ACP, CP_UTF8);
  return wire.empty() ? std::string(text, static_cast<std::size_t>(n)) : wire;
}

std::string caller_text_from_wire(const char* wire, CallerTextForm form) {
  const int n = static_cast<int>(std::strlen(wire));
  if (form != CallerTextForm::kCodePage) return std::string(wire, static_cast<std::size_t>(n));
  const std::string text = convert(wire, n, CP_UTF8, CP_ACP);
  return text.empty() ? std::string(wire, static_cast<std::size_t>(n)) : text;
}

CallerTextForm server_text_form() { return CallerTextForm::kCodePage; }

}  // namespace orva
