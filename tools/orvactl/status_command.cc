// orvactl status: whether a server answers, and at which address.
#include <cstdio>

#include "tools/orvactl/command.h"
#include "tools/orvactl/server_control.h"

namespace orvactl {

int run_status(const Invocation& invocation) {
  if (!invocation.args.empty())
    return usage_error("status", "unexpected argument '" + invocation.args[0] + "'");
  if (server_answers(invocation.address)) {
    std::printf("a server answers at %s\n", invocation.address.c_str());
    return kExitOk;
  }
  std::printf("no server answers at %s\n", invocation.address.c_str());
  return kExitFailure;
}

}  // namespace orvactl
