/*
 * Maps a command number to an atomic flag, a blocking call or an immediate exit.
 */
#include "server/tray_commands.h"

#include <cstdlib>

#include "server/serve_loop.h"
#include "server/server_state.h"

namespace orva {

void tray_dispatch(int command) {
  switch (command) {
    case kCommandServiceManager:
      g_show_controller = true;
      break;
    case kCommandStop:
      self_stop();
      break;
    case kCommandTerminate:
      // Does not return, hence no break.
      std::_Exit(0);
    default:
      break;
  }
}

}  // namespace orva
