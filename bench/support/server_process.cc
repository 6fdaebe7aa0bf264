#include "support/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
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

extern char** environ;

namespace orva_bench {
namespace {

using Clock = std::chrono::steady_clock;

// True when `pid` has ended (and is reaped) within `limit`.
bool wait_for_exit(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || r < 0) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

ServerProcess::ServerProcess() {
  if (port_open(kServerPort))
    throw std::runtime_error(
        "port 18041 is already served here; run the benchmarks through bench/run.sh, which gives "
        "each one a private network namespace");
  const std::string program = program_path("orvahost");
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The server's one line about its socket is not part of any figure.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!port_open(kServerPort)) {
    if (wait_for_exit(pid_, std::chrono::milliseconds(0))) {
      pid_ = -1;
      throw std::runtime_error("the server ended before it served");
    }
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      wait_for_exit(pid_, std::chrono::seconds(5));
      pid_ = -1;
      throw std::runtime_error("the server did not come up within five seconds");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ServerProcess::~ServerProcess() {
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
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace orva_bench
