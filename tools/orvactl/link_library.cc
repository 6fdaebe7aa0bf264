#include "tools/orvactl/link_library.h"

#include <vector>

#include "platform/dynamic_library.h"
#include "platform/program_path.h"

namespace orvactl {
namespace {

constexpr const char* kLibrary = ORVACTL_LINK_FILE;

// Where the library is looked for, in order: the library folder beside the program's own folder
// (the build tree's and the installed layout), then the loader's own search by name. The folder
// is spelled out because the loader's search from a dlopen call does not reliably use the
// program's own run path (a sanitizer's wrapper of dlopen hides the caller).
std::vector<std::string> library_candidates() {
  std::vector<std::string> out;
  char self[4096];
  if (orva::current_program_path(self, sizeof self)) {
    std::string folder(self);
    folder.erase(folder.find_last_of("/\\") + 1);
    out.push_back(folder + "../" ORVACTL_LIBDIR "/" + kLibrary);
    out.push_back(folder + "../lib/" + kLibrary);
  }
  out.push_back(kLibrary);
  return out;
}

template <typename F>
bool resolve(void* library, const char* name, F* into, std::string* error) {
  *into = reinterpret_cast<F>(orva::library_function(library, name));
  if (!*into) *error = std::string(kLibrary) + " has no function " + name;
  return *into != nullptr;
}

}  // namespace

const OrvaLink* load_orvalink(const std::string& address, std::string* error) {
  static OrvaLink link;
  static bool loaded = false;
  if (!loaded) {
    void* library = nullptr;
    std::string why;
    for (const std::string& candidate : library_candidates()) {
      library = orva::library_open(candidate.c_str(), &why);
      if (library) break;
    }
    if (!library) {
      *error = std::string("cannot load ") + kLibrary + (why.empty() ? "" : ": " + why);
      return nullptr;
    }
    const bool ok =
        resolve(library, "NXNumSolvers", &link.num_solvers, error) &&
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
        resolve(library, "NXSolverCalculateForecasts", &link.calculate_forecasts, error) &&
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
