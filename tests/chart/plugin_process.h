// Runs test code in a child process that has loaded the plug-in of the build tree, so that every
// run sees the plug-in's load hook (and its solver list) afresh, with one test's per-user state.
#ifndef ORVA_TESTS_CHART_PLUGIN_PROCESS_H
#define ORVA_TESTS_CHART_PLUGIN_PROCESS_H

#include <functional>
#include <map>
#include <string>

#include "chart/orva_chart.h"
#include "tests/support/test_env.h"

namespace orva_test {

struct PluginApi {
  MSXInfoFn info;
  MSXNthFunctionFn nth_function;
  MSXNthArgFn nth_arg;
  MSXNthCustomStringFn nth_custom_string;
  MSXIndicatorFn engine;
  MSXIndicatorFn engine_ex;
};

// Forks; the child takes `env`'s per-user folders, loads lib/liborvachart.so and returns what
// `body` returns. The parent gets that text, or a text starting with "child failed" when the
// child could not load the plug-in or did not end normally. With `global_library`, the child
// first loads that library into its global scope, as a host program linked with it would have.
std::string in_plugin_process(const UserEnv& env,
                              const std::function<std::string(const PluginApi&)>& body,
                              const std::string& global_library = "");

// "key=value" lines, as the bodies report what they saw; a value may not hold a newline.
std::map<std::string, std::string> parse_report(const std::string& report);

}  // namespace orva_test

#endif  // ORVA_TESTS_CHART_PLUGIN_PROCESS_H
