// The texts of a calling program and their wire form (UTF-8), both ways, so that whatever a
// caller passes comes back to it byte for byte.
#ifndef ORVA_PLATFORM_CALLER_TEXT_H
#define ORVA_PLATFORM_CALLER_TEXT_H

#include <string>

namespace orva {

// How a caller's text was turned into characters for the wire; the answer that echoes it is
// turned back the same way.
enum class CallerTextForm {
  kUtf8,       // POSIX: well-formed UTF-8, sent as it is
  kByteChars,  // POSIX: any other bytes, each sent as the character with its value (0 to 255)
  kCodePage,   // Windows: the process's ANSI code page
};

// The UTF-8 text of the caller's `text` on the wire; `*form` tells how it was made. Throws
// std::bad_alloc.
std::string caller_text_to_wire(const char* text, CallerTextForm* form);

// The caller's form of the UTF-8 text `wire` that came back, made as `form` says (a text that
// cannot be made so, such as characters beyond 255 for kByteChars, comes back as it came).
// Throws std::bad_alloc.
std::string caller_text_from_wire(const char* wire, CallerTextForm form);

// The form of texts that come from the server without a caller's text behind them (solver
// names, reports): kUtf8 on POSIX, kCodePage on Windows.
CallerTextForm server_text_form();

}  // namespace orva

#endif  // ORVA_PLATFORM_CALLER_TEXT_H
