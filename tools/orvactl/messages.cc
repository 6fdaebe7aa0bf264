// How orvactl reports what went wrong.
#include <cstdio>

#include "tools/orvactl/command.h"

namespace orvactl {

// With "stop" as the command the lines begin "orvactl: stop: " and "Try 'orvactl stop --help'";
// with null both drop the name. The exit code is returned so that callers can report and return in
// one statement.
int usage_error(const char* command, const std::string& message) {
  std::fprintf(stderr, "orvactl: %s%s%s\n", command ? command : "", command ? ": " : "",
               message.c_str());
  std::fprintf(stderr, "Try 'orvactl %s%s--help'.\n", command ? command : "", command ? " " : "");
  return kExitUsage;
}

int failure(const std::string& message) {
  std::fprintf(stderr, "orvactl: %s\n", message.c_str());
  return kExitFailure;
}

}  // namespace orvactl
