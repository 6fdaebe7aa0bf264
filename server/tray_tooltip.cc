/*
 * Joins the parts in order, cutting each to the room left, so the address loses characters first.
 */
#include "server/tray_tooltip.h"

namespace orva {
namespace {

void append_cut(std::string* text, const char* part) {
  // Cannot wrap below 0: after a 60-character title, the separator takes the last 3.
  const size_t room = kTooltipCapacity - 1 - text->size();
  *text += std::string(part).substr(0, room);
}

}  // namespace

std::string build_tooltip(const char* title, const char* address) {
  std::string text;
  append_cut(&text, title ? title : "");
  if (address) {
    append_cut(&text, " - ");
    append_cut(&text, address);
  }
  return text;
}

}  // namespace orva
