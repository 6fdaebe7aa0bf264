// A display is there when this process can make a window: a system without a window station or
// without a display driver (Wine with no X display) refuses, and the server then runs headless.
#include <windows.h>

#include "platform/display.h"

namespace orva {

bool display_available() {
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (!probe) return false;
  DestroyWindow(probe);
  return true;
}

}  // namespace orva
