// The real server as a child of the test, and its port.
#ifndef ORVA_TESTS_SUPPORT_SERVER_H
#define ORVA_TESTS_SUPPORT_SERVER_H

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/user_env.h"

namespace orva_test {

constexpr int kPort = 18041;

// True when something accepts connections on localhost:port (connect_loopback).
bool port_open(int port = kPort);
// Waits up to `seconds` for the port to open (or, with `open` false, to close).
bool wait_port(bool open, double seconds, int port = kPort);

// The real server with `env`, waited for until it listens.
class Server {
 public:
  explicit Server(const UserEnv& env, const std::vector<std::string>& args = {});
  ChildProcess& process() { return process_; }
  bool listening() const { return listening_; }

 private:
  ChildProcess process_;
  bool listening_;
};

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_SERVER_H
