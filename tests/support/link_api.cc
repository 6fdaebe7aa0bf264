/*
 * Loads liborvalink.so into the test process and hands out its functions as typed pointers. The
 * first link_api() call runs load(), which puts a private UserEnv into the process environment
 * before dlopen, because the library's load hook runs inside that call. The functions are then
 * looked up by name, and the address is read before a test can change it. Between tests,
 * use_in_process() swaps the environment, working from a table of the values the variables held at
 * first.
 */
#include "tests/support/link_api.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace orva_test {
namespace {

// F is deduced from the field of LinkApi, so the pointer takes the type that the library's header
// declares. A null from dlsym ends the program here rather than at a later call.
template <typename F>
void resolve(void* handle, const char* name, F* into) {
  *into = reinterpret_cast<F>(dlsym(handle, name));
  if (!*into) {
    std::fprintf(stderr, "liborvalink.so has no %s\n", name);
    std::abort();
  }
}

LinkApi load() {
  static UserEnv load_env;  // lives as long as the process: the library may read it later
  use_in_process(load_env);
  // RTLD_NOW binds the library's undefined functions at once, so a missing one fails the load and
  // not some later call. The handle is not closed, which keeps the pointers in LinkApi valid.
  void* handle = dlopen(link_library_path().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "cannot load %s: %s\n", link_library_path().c_str(), dlerror());
    std::abort();
  }
  LinkApi api;
#define ORVA_RESOLVE(name) resolve(handle, #name, &api.name)
  ORVA_RESOLVE(NXNumSolvers);
  ORVA_RESOLVE(NXMaxSolverName);
  ORVA_RESOLVE(NXGetSolverName);
  ORVA_RESOLVE(NXSolverMaxForecastLen);
  ORVA_RESOLVE(NXSolverMinForecastLen);
  ORVA_RESOLVE(NXSolverMinInputLen);
  ORVA_RESOLVE(NXSolverMaxInputLen);
  ORVA_RESOLVE(NXSolverMinNumInputs);
  ORVA_RESOLVE(NXSolverMaxNumInputs);
  ORVA_RESOLVE(NXSolverMinNumOutputs);
  ORVA_RESOLVE(NXSolverMaxNumOutputs);
  ORVA_RESOLVE(NXSolverMaxBufferLen);
  ORVA_RESOLVE(NXSolverMaxParamLen);
  ORVA_RESOLVE(NXSolverMaxReportLen);
  ORVA_RESOLVE(NXSolverMaxSettingsLen);
  ORVA_RESOLVE(NXSolverCalculateForecasts);
  ORVA_RESOLVE(NXSolverUpdateForecasts);
  ORVA_RESOLVE(NXSolverModelReport);
  ORVA_RESOLVE(NXSolverSettingsForm);
  ORVA_RESOLVE(OrvaServerAddress);
  ORVA_RESOLVE(OrvaServerSetAddress);
  ORVA_RESOLVE(OrvaServerIsActive);
#undef ORVA_RESOLVE
  api.address_at_load = api.OrvaServerAddress();
  return api;
}

}  // namespace

std::string link_library_path() { return build_path("lib/liborvalink.so"); }

const LinkApi& link_api() {
  // A local static is initialised once, even when several threads make the first call together.
  static const LinkApi api = load();
  return api;
}

void use_in_process(UserEnv& env) {
  // What each variable held before any test changed it, so that one test's settings (the fake
  // library's above all) never outlive it.
  static std::map<std::string, std::optional<std::string>> original;
  // Restoring comes before setting: if the last env set A and this one sets only B, A must go back
  // to its first value.
  for (const auto& [name, value] : original) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  for (const auto& [name, value] : env.vars()) {
    // Keeps only the first value seen; a later call must not overwrite it with one that a test
    // set.
    if (!original.count(name)) {
      const char* before = std::getenv(name.c_str());
      original[name] = before ? std::optional<std::string>(before) : std::nullopt;
    }
    if (value.empty())
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
}

}  // namespace orva_test
