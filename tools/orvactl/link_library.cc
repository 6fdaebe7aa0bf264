#include "tools/orvactl/link_library.h"

#include <dlfcn.h>

namespace orvactl {
namespace {

// By its soname: found next to the program, in the build tree and when installed.
constexpr const char* kLibrary = "liborvalink.so.0";

template <typename F>
bool resolve(void* library, const char* name, F* into, std::string* error) {
  *into = reinterpret_cast<F>(dlsym(library, name));
  if (!*into) *error = std::string(kLibrary) + " has no function " + name;
  return *into != nullptr;
}

}  // namespace

const OrvaLink* load_orvalink(const std::string& address, std::string* error) {
  static OrvaLink link;
  static bool loaded = false;
  if (!loaded) {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      *error = std::string("cannot load ") + kLibrary + (why ? std::string(": ") + why : "");
      return nullptr;
    }
    const bool ok = resolve(library, "NXNumSolvers", &link.num_solvers, error) &&
                    resolve(library, "NXMaxSolverName", &link.max_solver_name, error) &&
                    resolve(library, "NXGetSolverName", &link.get_solver_name, error) &&
                    resolve(library, "NXSolverMaxForecastLen", &link.max_forecast_len, error) &&
                    resolve(library, "NXSolverMinForecastLen", &link.min_forecast_len, error) &&
                    resolve(library, "NXSolverMinInputLen", &link.min_input_len, error) &&
                    resolve(library, "NXSolverMaxInputLen", &link.max_input_len, error) &&
                    resolve(library, "NXSolverMinNumInputs", &link.min_num_inputs, error) &&
                    resolve(library, "NXSolverMaxNumInputs", &link.max_num_inputs, error) &&
                    resolve(library, "NXSolverMinNumOutputs", &link.min_num_outputs, error) &&
                    resolve(library, "NXSolverMaxNumOutputs", &link.max_num_outputs, error) &&
                    resolve(library, "NXSolverCalculateForecasts", &link.calculate_forecasts,
                            error) &&
                    resolve(library, "OrvaServerAddress", &link.server_address, error) &&
                    resolve(library, "OrvaServerSetAddress", &link.set_server_address, error) &&
                    resolve(library, "OrvaServerIsActive", &link.server_is_active, error);
    if (!ok) return nullptr;
    loaded = true;
  }
  link.set_server_address(address.c_str());
  return &link;
}

}  // namespace orvactl
