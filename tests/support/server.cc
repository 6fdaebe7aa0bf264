/*
 * Probes a loopback port by connecting to it, and starts the server program as a child in a
 * constructor that returns once that port accepts a connection or about ten seconds have passed.
 */
#include "tests/support/server.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/raw_http.h"

namespace orva_test {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

bool port_open(int port) {
  const int fd = connect_loopback(port);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

bool wait_port(bool open, double seconds, int port) {
  const auto start = Clock::now();
  while (seconds_since(start) < seconds) {
    if (port_open(port) == open) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last probe after the deadline, so a wait of zero seconds still tests the port once.
  return port_open(port) == open;
}

Server::Server(const UserEnv& env, const std::vector<std::string>& args)
    : process_(build_path("bin/orvahost"), args, env.environment()),
      listening_(wait_port(true, 10)) {}

}  // namespace orva_test
