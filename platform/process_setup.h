// What the server process sets up before anything else, on its main thread.
#ifndef ORVA_PLATFORM_PROCESS_SETUP_H
#define ORVA_PLATFORM_PROCESS_SETUP_H

#include <cstddef>

namespace orva {

// Makes the window system's client library safe for several threads, keeps a peer that closes
// early from ending the process, initialises OLE on this thread where the system has it, and
// lets freed memory stay with the process up to `kept_free_bytes` for the next request instead
// of going back to the system after every answer.
void prepare_server_process(std::size_t kept_free_bytes);

}  // namespace orva

#endif  // ORVA_PLATFORM_PROCESS_SETUP_H
