// The controller without a display: there is no window to build, pump or show, and nothing in it
// can ask the serve loop to stop.
#include "server/controller.h"

namespace orva {

void controller_build(bool) {}
void controller_pump() {}
void controller_fill_lists() {}
bool controller_pass() { return false; }
void controller_destroy() {}

}  // namespace orva
