/*
 * Ties an orvahost child process to the lifetime of one object. The constructor refuses an
 * occupied port, spawns the program and polls until the port accepts connections. The destructor
 * requests a stop over SOAP and falls back to SIGKILL when the child does not exit in time.
 */
#include "support/server_process.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/build_tree.h"
#include "support/loopback.h"
#include "tests/support/spawn.h"

namespace orva_bench {
namespace {

using Clock = std::chrono::steady_clock;

// True when `pid` has ended (and is reaped) within `limit`.
bool wait_for_exit(pid_t pid, std::chrono::milliseconds limit) {
  // A result of -1 is read as "not ended within the limit"; any other value counts as an exit,
  // whatever its code.
  return orva_test::wait_for_exit(pid, std::chrono::duration<double>(limit).count()) != -1;
}

}  // namespace

ServerProcess::ServerProcess() {
  // Without this check the polling below would succeed against the other server, and the figures
  // would describe that one.
  if (port_open(kServerPort))
    throw std::runtime_error(
        "port 18041 is already served here; run the benchmarks through bench/run.sh, which gives "
        "each one a private network namespace");
  orva_test::SpawnOptions options;
  options.program = program_path("orvahost");
  options.in = orva_test::ChildStream::inherit();
  // The server's one line about its socket is not part of any figure.
  options.err = orva_test::ChildStream::null();
  pid_ = orva_test::spawn(options).pid;
  if (pid_ < 0) throw std::runtime_error("cannot start " + options.program);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!port_open(kServerPort)) {
    // The zero limit only polls, so a child that dies early is reported now rather than at the
    // deadline.
    if (wait_for_exit(pid_, std::chrono::milliseconds(0))) {
      pid_ = -1;
      throw std::runtime_error("the server ended before it served");
    }
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      // Waiting after the kill reaps the child, which would otherwise stay behind as a zombie.
      wait_for_exit(pid_, std::chrono::seconds(5));
      pid_ = -1;
      throw std::runtime_error("the server did not come up within five seconds");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ServerProcess::~ServerProcess() {
  // kill() with 0 or -1 addresses whole sets of processes, so such a value must not get past here.
  if (pid_ <= 0) return;
  post_envelope("<Orva:Server-Stop><iDummy>0</iDummy></Orva:Server-Stop>");
  if (wait_for_exit(pid_, std::chrono::seconds(5))) return;
  kill(pid_, SIGKILL);
  wait_for_exit(pid_, std::chrono::seconds(5));
}

long ServerProcess::resident_kib() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // For a line such as "VmRSS:   14541 kB", stol skips the blanks after the label and stops at
    // the unit.
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace orva_bench
