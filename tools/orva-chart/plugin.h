// The charting plug-in, loaded at run time and registered as a charting program registers it.
#ifndef ORVA_TOOLS_ORVA_CHART_PLUGIN_H
#define ORVA_TOOLS_ORVA_CHART_PLUGIN_H

#include <string>
#include <vector>

#include "chart/orva_chart.h"

namespace chart_host {

struct CustomString {
  std::string text;
  int id = 0;
};

struct ArgumentInfo {
  int type = 0;
  std::string name;
  std::vector<CustomString> strings;  // a custom argument's choices
};

struct FunctionInfo {
  std::string name;  // the name under which the plug-in exports it
  std::string description;
  std::vector<ArgumentInfo> args;
};

// What the plug-in registers.
struct Registration {
  std::string copyright;
  int version = 0;
  std::vector<FunctionInfo> functions;
};

// A loaded plug-in; unloaded at the end of its scope. Loading it runs its load hooks: OrvaLink's
// (which may start a server and wait for it) and the plug-in's own (which fetches the solvers).
class Plugin {
 public:
  Plugin() = default;
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // False with a reason in *error when the library cannot be loaded or lacks a registration
  // function.
  bool load(const std::string& path, std::string* error);
  // Asks the registration functions: the description, every function, every argument of each,
  // every custom string of each custom argument. False with a reason when a call fails.
  bool register_functions(Registration* out, std::string* error) const;
  // The indicator function exported as `name`, or null.
  MSXIndicatorFn indicator(const std::string& name) const;

 private:
  void* handle_ = nullptr;
  MSXInfoFn info_ = nullptr;
  MSXNthFunctionFn nth_function_ = nullptr;
  MSXNthArgFn nth_arg_ = nullptr;
  MSXNthCustomStringFn nth_custom_string_ = nullptr;
};

// The plug-in next to this program: <program folder>/../<library folder>/liborvachart.so (the
// build tree's and the installed layout), else the same under ../lib. "" when there is none.
std::string find_plugin();

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_PLUGIN_H
