// The options of one command: "--name value", "--name=value", flags, and positional arguments.
#ifndef ORVA_TOOLS_ORVACTL_OPTIONS_H
#define ORVA_TOOLS_ORVACTL_OPTIONS_H

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvactl {

struct Options {
  std::map<std::string, std::string> values;  // by option name, without the dashes
  std::set<std::string> flags;
  std::vector<std::string> positional;
};

// Splits `args` by the options a command knows: `with_value` take a value, `flags` do not; "--"
// ends the options. False, with a message for people in `error`, on anything else.
bool parse_options(const std::vector<std::string>& args, const std::set<std::string>& with_value,
                   const std::set<std::string>& flags, Options* out, std::string* error);

}  // namespace orvactl

#endif  // ORVA_TOOLS_ORVACTL_OPTIONS_H
