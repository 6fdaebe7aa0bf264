// The library's load hook: when a process loads the library, a server is made to answer.
//
// Two liveness checks when a server answers, otherwise a check, the launch of the registered
// server program, one second of waiting and a second check. The result is ignored and the load
// never fails. On POSIX this runs inside the loader, while the loading program waits; on Windows
// on the first call into the library (see platform/load_hook.h). Nothing happens when the library
// is unloaded.
#include "platform/load_hook.h"

#include "client/liveness.h"

namespace {

const orva::LoadHook kLoaded{[]() noexcept { orva::link::auto_start(); }};

}  // namespace
