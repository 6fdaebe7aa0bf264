/*
 * Starts the orvahost binary as a child and finds out whether it is ready by connecting to its
 * port. The Server constructor blocks for up to about ten seconds, and listening() reports what
 * that wait found, not the present state.
 */
#include "tests/support/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace orva_test {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

bool port_open(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The probe is a real connection, closed without a byte sent, so whatever listens sees a client
  // that says nothing.
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

bool wait_port(bool open, double seconds, int port) {
  const auto start = Clock::now();
  while (seconds_since(start) < seconds) {
    if (port_open(port) == open) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last probe after the time is up, so that even a wait of 0 seconds checks once.
  return port_open(port) == open;
}

Server::Server(const UserEnv& env, const std::vector<std::string>& args)
    : process_(build_path("bin/orvahost"), args, env.environment()),
      listening_(wait_port(true, 10)) {}

}  // namespace orva_test
