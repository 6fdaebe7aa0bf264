// The library's load hook: when a process loads the library, a server is made to answer.
//
// Runs inside the loader, while the loading program waits: two liveness checks when a server
// answers, otherwise a check, the launch of the registered server program, one second of waiting
// and a second check. The result is ignored and the load never fails. Nothing happens when the
// library is unloaded.
#include "client/liveness.h"

namespace {

__attribute__((constructor)) void orva_link_loaded() noexcept { orva::link::auto_start(); }

}  // namespace
