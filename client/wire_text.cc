#include "client/wire_text.h"

namespace orva::link {

WireText::WireText(const char* text) {
  if (text) text_ = caller_text_to_wire(text, &form_);
}

char* WireText::get() { return text_ ? &(*text_)[0] : nullptr; }

std::string server_text(const char* wire) {
  return caller_text_from_wire(wire, server_text_form());
}

}  // namespace orva::link
