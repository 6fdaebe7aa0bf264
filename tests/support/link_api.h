// OrvaLink of the build tree, loaded into the test process with dlopen, so that its load hook
// runs only once the test has pointed the per-user folders at folders of its own.
#ifndef ORVA_TESTS_SUPPORT_LINK_API_H
#define ORVA_TESTS_SUPPORT_LINK_API_H

#include <string>

#include "client/orva_link.h"
#include "solver/nx_solver.h"
#include "tests/support/test_env.h"

namespace orva_test {

// The 22 functions of the library, by their own names.
struct LinkApi {
  decltype(&::NXNumSolvers) NXNumSolvers;
  decltype(&::NXMaxSolverName) NXMaxSolverName;
  decltype(&::NXGetSolverName) NXGetSolverName;
  decltype(&::NXSolverMaxForecastLen) NXSolverMaxForecastLen;
  decltype(&::NXSolverMinForecastLen) NXSolverMinForecastLen;
  decltype(&::NXSolverMinInputLen) NXSolverMinInputLen;
  decltype(&::NXSolverMaxInputLen) NXSolverMaxInputLen;
  decltype(&::NXSolverMinNumInputs) NXSolverMinNumInputs;
  decltype(&::NXSolverMaxNumInputs) NXSolverMaxNumInputs;
  decltype(&::NXSolverMinNumOutputs) NXSolverMinNumOutputs;
  decltype(&::NXSolverMaxNumOutputs) NXSolverMaxNumOutputs;
  decltype(&::NXSolverMaxBufferLen) NXSolverMaxBufferLen;
  decltype(&::NXSolverMaxParamLen) NXSolverMaxParamLen;
  decltype(&::NXSolverMaxReportLen) NXSolverMaxReportLen;
  decltype(&::NXSolverMaxSettingsLen) NXSolverMaxSettingsLen;
  decltype(&::NXSolverCalculateForecasts) NXSolverCalculateForecasts;
  decltype(&::NXSolverUpdateForecasts) NXSolverUpdateForecasts;
  decltype(&::NXSolverModelReport) NXSolverModelReport;
  decltype(&::NXSolverSettingsForm) NXSolverSettingsForm;
  decltype(&::OrvaServerAddress) OrvaServerAddress;
  decltype(&::OrvaServerSetAddress) OrvaServerSetAddress;
  decltype(&::OrvaServerIsActive) OrvaServerIsActive;
  // The address text right after the load, before any test could change it.
  std::string address_at_load;
};

// The path of the library in the build tree.
std::string link_library_path();

// The library, loaded on the first call. The load hook runs then, with the per-user folders of a
// private, empty UserEnv and the process environment otherwise as it is: make the first call
// before any server or listener of the test runs. Ends the program when a function is missing.
const LinkApi& link_api();

// Makes `env`'s variables this process's own (an empty value unsets the variable), and puts back
// what an earlier call changed, so that what the library reads and launches from here on sees
// this test's per-user state and nothing of another test's.
void use_in_process(UserEnv& env);

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_LINK_API_H
