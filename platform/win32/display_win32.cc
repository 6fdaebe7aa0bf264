// The desktop side on Windows (tray icon, controller window) is not built yet: the server runs
// headless there, as it does without a display elsewhere.
#include "platform/display.h"

namespace orva {

bool display_available() { return false; }

}  // namespace orva
