// The real forecast server, started by a benchmark as its child and ended by its PID.
#ifndef ORVA_BENCH_SUPPORT_SERVER_PROCESS_H
#define ORVA_BENCH_SUPPORT_SERVER_PROCESS_H

#include <sys/types.h>

namespace orva_bench {

class ServerProcess {
 public:
  // Starts orvahost (next to this program) with this process's environment and waits until it
  // accepts connections. Throws std::runtime_error when the port is already taken (another
  // server on this loopback: run the benchmarks through run.sh, which gives each a private
  // network namespace) or when the server does not come up within five seconds.
  ServerProcess();
  // Asks the server to stop, waits for it, and kills it (by PID) if it does not stop.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The server's resident set size in KiB (VmRSS), or -1 when it cannot be read.
  long resident_kib() const;

 private:
  pid_t pid_ = -1;
};

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_SERVER_PROCESS_H
