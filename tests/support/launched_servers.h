// Servers that a client library started on a test's behalf. They are not the test's children, so
// they are found by the test's own runtime folder in their environment: nothing else is touched.
#ifndef ORVA_TESTS_SUPPORT_LAUNCHED_SERVERS_H
#define ORVA_TESTS_SUPPORT_LAUNCHED_SERVERS_H

#include <sys/types.h>

#include <vector>

#include "tests/support/test_env.h"

namespace orva_test {

// PIDs of the running server processes whose XDG_RUNTIME_DIR is `env`'s.
std::vector<pid_t> launched_server_pids(const UserEnv& env);

// Asks whatever serves the port to stop ("Server-Stop"), waits for the port to close, then ends
// by PID every server process of `env` that still runs, and waits until they are gone.
void end_launched_servers(const UserEnv& env);

// Ends the servers of `env` at the end of its scope.
class LaunchedServers {
 public:
  explicit LaunchedServers(const UserEnv& env) : env_(env) {}
  ~LaunchedServers() { end_launched_servers(env_); }
  LaunchedServers(const LaunchedServers&) = delete;
  LaunchedServers& operator=(const LaunchedServers&) = delete;

 private:
  const UserEnv& env_;
};

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_LAUNCHED_SERVERS_H
