// The plug-in's load hook. OrvaLink is a load-time dependency, so its own hook (which starts a
// server when none answers) has run before this one (on Windows both run on the first call: this
// one's first use of OrvaLink runs OrvaLink's). The load never fails on the server's account;
// nothing happens at unload beyond releasing the list.
#include "platform/load_hook.h"

#include "chart/solver_list.h"

namespace {

const orva::LoadHook kLoaded{[]() noexcept { orva::chart::build_solver_list(); }};

}  // namespace
