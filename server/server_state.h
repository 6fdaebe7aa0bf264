// Process-wide state of the server, and who touches it.
#ifndef ORVA_SERVER_SERVER_STATE_H
#define ORVA_SERVER_SERVER_STATE_H

#include <atomic>

#include "contract/namespaces.h"

namespace orva {

// The endpoint address, "http://localhost:18041". Built once; every caller, on any thread, gets
// the same text in the same buffer.
const char* endpoint_address();

// The live namespace table bound to the endpoint address. Bound by `bind_server_namespaces`
// before any thread starts; read-only afterwards, shared by every context of the process.
const ServiceNamespaces* server_namespaces();
void bind_server_namespaces();

// Cleared by the "Server-Stop" service function; read at the top of every serve-loop pass.
// Main thread only.
extern bool g_running;

// Set by the tray thread to ask for the controller window; read and written back by the
// controller pass on the main thread.
extern std::atomic<bool> g_show_controller;

}  // namespace orva

#endif  // ORVA_SERVER_SERVER_STATE_H
