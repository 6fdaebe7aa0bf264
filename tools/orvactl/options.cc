/*
 * Sorts a command's arguments in one pass from left to right into flags, values and positional
 * arguments, and stops at the first one it cannot place. Results are added to the caller's Options
 * as they are found, so after a failure it holds what came before the bad argument.
 */
#include "tools/orvactl/options.h"

namespace orvactl {

bool parse_options(const std::vector<std::string>& args, const std::set<std::string>& with_value,
                   const std::set<std::string>& flags, Options* out, std::string* error) {
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Arguments such as "-5", "-" or an empty one are positional, because only two dashes start an
    // option.
    if (options_done || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      out->positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    // The first "=" splits name from value, so "--a=b=c" gives the name "a" and the value "b=c".
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    if (flags.count(name)) {
      if (eq != std::string::npos) {
        *error = "--" + name + " takes no value";
        return false;
      }
      out->flags.insert(name);
    } else if (with_value.count(name)) {
      if (eq != std::string::npos) {
        out->values[name] = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        out->values[name] = args[++i];
      } else {
        *error = "--" + name + " needs a value";
        return false;
      }
    } else {
      *error = "unknown option '--" + name + "'";
      return false;
    }
  }
  return true;
}

}  // namespace orvactl
