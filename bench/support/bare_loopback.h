// The floor of an exchange: a bare client and server that connect over loopback, send and
// receive the same byte counts as a real exchange, and close, with nothing else to do.
#ifndef ORVA_BENCH_SUPPORT_BARE_LOOPBACK_H
#define ORVA_BENCH_SUPPORT_BARE_LOOPBACK_H

#include <sched.h>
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

  // With `shared` true, the calling thread and the server run on the CPU that the caller runs on
  // now; with false, both again on the CPUs they had before. How the system places the two sides
  // decides much of a small exchange's time: on a virtual machine, waking a side on an idle CPU
  // costs more than the rest of the exchange, so a floor is measured both ways.
  void share_cpu(bool shared);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  cpu_set_t own_cpus_{};
  cpu_set_t server_cpus_{};
};

// The median time of `repeats` bare exchanges of these bytes with `server`, in each placement of
// the two sides (as the system schedules them, and on one CPU), and the better of the two.
struct BareTimes {
  double scheduled = 0;
  double one_cpu = 0;
  double best() const { return scheduled < one_cpu ? scheduled : one_cpu; }
};
BareTimes time_bare_exchanges(BareServer& server, const std::string& request,
                              std::size_t response_size, int repeats);

// The client side: connects to `port`, sends `request`, reads `response_size` bytes, closes.
// False when any step fails.
bool bare_exchange(int port, const std::string& request, std::size_t response_size,
                   std::vector<char>* scratch);

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_BARE_LOOPBACK_H
