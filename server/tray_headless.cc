// The tray without a display: the tray thread cannot create its window, so it ends at once and
// the server runs on without an icon; a client's "Server-Stop" still stops it.
#include <thread>

#include "server/tray.h"

namespace orva {

void tray_start(const char*, bool) {
  std::thread([] {}).detach();
}

void tray_close() {}

}  // namespace orva
