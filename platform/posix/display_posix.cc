/*
 * Tests for a display by opening the one that DISPLAY names and closing it at once.
 */
#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/display.h"

namespace orva {

bool display_available() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  Display* display = XOpenDisplay(name);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace orva
