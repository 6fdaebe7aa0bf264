// The server's process set-up on Windows: OLE for the main thread. Sockets report a closed peer
// as an error, and the system's heap needs no tuning, so there is nothing else to do.
#include <windows.h>
// (after windows.h, which it needs)
#include <ole2.h>

#include "platform/process_setup.h"

namespace orva {

void prepare_server_process(std::size_t) { OleInitialize(nullptr); }

}  // namespace orva
