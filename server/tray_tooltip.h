// The tray icon's tooltip text.
#ifndef ORVA_SERVER_TRAY_TOOLTIP_H
#define ORVA_SERVER_TRAY_TOOLTIP_H

#include <string>

namespace orva {

// Room of the tooltip, terminator included.
constexpr int kTooltipCapacity = 64;

// `title`, then " - " and `address` when an address is given (null: none), cut so that the
// text never exceeds kTooltipCapacity - 1 characters.
std::string build_tooltip(const char* title, const char* address);

}  // namespace orva

#endif  // ORVA_SERVER_TRAY_TOOLTIP_H
