// OrvaLink's functions on POSIX, taken from OrvaLink itself.
//
// The loader binds a library's undefined names in the host program's global scope first: a host
// that already holds the solver library there (linked with it, or loaded with RTLD_GLOBAL) would
// give this plug-in its functions instead of OrvaLink's, in-process and past the server. So every
// function is looked up in OrvaLink itself: the dependency that the loader loaded for this
// plug-in, found by its soname. The pointers stay valid for as long as the plug-in is loaded,
// since OrvaLink cannot be unloaded before it. Should a lookup ever fail, the function is one that
// answers as OrvaLink does when no server answers.
#include "chart/solver_calls.h"
#include "platform/loaded_library.h"

namespace orva::chart {
namespace {

int NX_CALL no_limit(const char*) { return 0; }
int NX_CALL no_count() { return 0; }
int NX_CALL no_name(int, char*, int) { return 0; }
int NX_CALL no_calculation(const char*, int, int, const double*, int, int, double*, double*,
                           double*, char*, int, unsigned char*, int, char*) {
  return 0;
}

struct LinkFunctions {
  SolverCalls calls;
  SolverNameCalls names;
};

template <typename Fn>
Fn find(const char* name, Fn otherwise) {
  void* function = loaded_library_function(ORVA_LINK_SONAME, name);
  return function ? reinterpret_cast<Fn>(function) : otherwise;
}

const LinkFunctions& link_functions() {
  static const LinkFunctions functions = [] {
    LinkFunctions f;
    f.calls.min_input_len = find("NXSolverMinInputLen", no_limit);
    f.calls.max_input_len = find("NXSolverMaxInputLen", no_limit);
    f.calls.max_num_inputs = find("NXSolverMaxNumInputs", no_limit);
    f.calls.min_num_outputs = find("NXSolverMinNumOutputs", no_limit);
    f.calls.max_num_outputs = find("NXSolverMaxNumOutputs", no_limit);
    f.calls.min_forecast_len = find("NXSolverMinForecastLen", no_limit);
    f.calls.calculate_forecasts = find("NXSolverCalculateForecasts", no_calculation);
    f.names.num_solvers = find("NXNumSolvers", no_count);
    f.names.get_solver_name = find("NXGetSolverName", no_name);
    f.names.max_forecast_len = find("NXSolverMaxForecastLen", no_limit);
    return f;
  }();
  return functions;
}

}  // namespace

const SolverCalls& link_solver_calls() { return link_functions().calls; }

const SolverNameCalls& link_solver_name_calls() { return link_functions().names; }

}  // namespace orva::chart
