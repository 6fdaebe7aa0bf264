// The plug-in's load hook. OrvaLink is a load-time dependency, so its own hook (which starts a
// server when none answers) has run before this one. The load never fails on the server's
// account; nothing happens at unload beyond releasing the list.
#include "chart/solver_list.h"

namespace {

__attribute__((constructor)) void orva_chart_loaded() noexcept { orva::chart::build_solver_list(); }

}  // namespace
