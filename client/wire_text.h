// A caller's text as it travels to the server, and the texts that come back, in the caller's
// form (platform/caller_text.h): whatever a caller passes comes back to it byte for byte.
#ifndef ORVA_CLIENT_WIRE_TEXT_H
#define ORVA_CLIENT_WIRE_TEXT_H

#include <optional>
#include <string>

#include "platform/caller_text.h"

namespace orva::link {

class WireText {
 public:
  // `text` may be null: it then travels as an absent text. Throws std::bad_alloc.
  explicit WireText(const char* text);
  // The text to send, or null when absent. The generated calls take char* but only read it.
  char* get();
  // The caller's form of `wire`, an answer's text that echoes this one. Throws std::bad_alloc.
  std::string back(const char* wire) const { return caller_text_from_wire(wire, form_); }

 private:
  std::optional<std::string> text_;
  CallerTextForm form_ = CallerTextForm::kUtf8;
};

// The caller's form of a text that the server made (a solver name, a report). Throws
// std::bad_alloc.
std::string server_text(const char* wire);

}  // namespace orva::link

#endif  // ORVA_CLIENT_WIRE_TEXT_H
