/*
 * Loads one library and fills the function pointers from it by name. A missing required name
 * throws, while a missing optional one leaves a null pointer that steers later steps: the solver
 * folder is opened, and at the end closed, only through functions that the library has.
 */
#include "support/solver_library.h"

#include <dlfcn.h>

#include <stdexcept>

#include "support/build_tree.h"

namespace orva_bench {
namespace {

template <typename Fn>
void resolve(void* handle, const char* name, Fn* out, bool required = true) {
  *out = reinterpret_cast<Fn>(dlsym(handle, name));
  if (!*out && required) throw std::runtime_error(std::string("the library lacks ") + name);
}

}  // namespace

SolverLibrary::SolverLibrary(const std::string& file_name) {
  const std::string path = library_path(file_name);
  // RTLD_NOW binds the library's undefined functions during loading, so a missing one fails here
  // and lazy binding adds nothing to the first timed call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error("cannot load " + path + ": " + dlerror());
  resolve(handle_, "NXNumSolvers", &num_solvers);
  resolve(handle_, "NXSolverMinInputLen", &min_input_len);
  resolve(handle_, "NXSolverMinForecastLen", &min_forecast_len);
  resolve(handle_, "NXSolverCalculateForecasts", &calculate);
  resolve(handle_, "OrvaServerIsActive", &server_is_active, false);
  decltype(&NXOpenSolverPath) open_path = nullptr;
  resolve(handle_, "NXOpenSolverPath", &open_path, false);
  resolve(handle_, "NXCloseSolverPath", &close_path_, false);
  if (open_path) open_path("ModelDrv");
}

SolverLibrary::~SolverLibrary() {
  if (close_path_) close_path_(nullptr);
  // The libraries stay mapped: their load hooks and static objects are not made to be unloaded.
}

}  // namespace orva_bench
