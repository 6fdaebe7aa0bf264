// The library exports the NX functions and nothing else: the client library exports the same
// names, so any further symbol could bind a program to the wrong library.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

TEST(NxExportsTest, ExactlyTheNxFunctionsAreExported) {
  const std::string lib = ORVACORE_FILE;
  const std::string command = "nm -D --defined-only '" + lib + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    char address[64], type[8], name[400];
    if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) exported.insert(name);
  }
  ASSERT_EQ(pclose(pipe), 0) << "nm could not read " << lib;
  const std::set<std::string> expected = {
      "NXOpenSolverPath",        "NXCloseSolverPath",      "NXNumSolvers",
      "NXMaxSolverName",         "NXGetSolverName",        "NXSolverMaxForecastLen",
      "NXSolverMinForecastLen",  "NXSolverMinInputLen",    "NXSolverMaxInputLen",
      "NXSolverMinNumInputs",    "NXSolverMaxNumInputs",   "NXSolverMinNumOutputs",
      "NXSolverMaxNumOutputs",   "NXSolverMaxBufferLen",   "NXSolverMaxParamLen",
      "NXSolverMaxReportLen",    "NXSolverMaxSettingsLen", "NXSolverCalculateForecasts",
      "NXSolverUpdateForecasts", "NXSolverModelReport",    "NXSolverSettingsForm",
  };
  EXPECT_EQ(exported, expected);
}

}  // namespace
