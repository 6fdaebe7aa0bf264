// The floor of an exchange: a bare client and server that connect over loopback, send and
// receive the same byte counts as a real exchange, and close, with nothing else to do.
#ifndef ORVA_BENCH_SUPPORT_BARE_LOOPBACK_H
#define ORVA_BENCH_SUPPORT_BARE_LOOPBACK_H

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace orva_bench {

// A bare server in a child process of its own (as the real server is): for every connection it
// reads `request_size` bytes, sends `response`, and closes. Ended by its PID at the end of its
// scope.
class BareServer {
 public:
  BareServer(std::size_t request_size, const std::string& response);
  ~BareServer();
  BareServer(const BareServer&) = delete;
  BareServer& operator=(const BareServer&) = delete;

  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// The client side: connects to `port`, sends `request`, reads `response_size` bytes, closes.
// False when any step fails.
bool bare_exchange(int port, const std::string& request, std::size_t response_size,
                   std::vector<char>* scratch);

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_BARE_LOOPBACK_H
