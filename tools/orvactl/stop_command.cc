// orvactl stop: asks the server to stop.
#include <cstdio>

#include "tools/orvactl/command.h"
#include "tools/orvactl/server_control.h"

namespace orvactl {

int run_stop(const Invocation& invocation) {
  // Checked before anything is sent, so a call with a stray argument leaves the server running.
  if (!invocation.args.empty())
    return usage_error("stop", "unexpected argument '" + invocation.args[0] + "'");
  if (!server_stop(invocation.address))
    return failure("no server answers at " + invocation.address);
  // This rests on the server's answer alone; nothing here waits for its process to end.
  std::printf("the server at %s stops\n", invocation.address.c_str());
  return kExitOk;
}

}  // namespace orvactl
