/*
 * Starts a program through spawn and remembers its exit code once it has been reaped. wait_exit
 * and kill_now share reaped_, so neither waits for nor signals the PID again after that.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/spawn.h"

namespace orva_test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, bool capture_stderr) {
  SpawnOptions options;
  options.program = program;
  options.args = args;
  options.own_environment = true;
  options.environment = environment;
  if (capture_stderr) options.err = ChildStream::pipe();
  const Spawned child = spawn(options);
  pid_ = child.pid;
  stderr_fd_ = child.err;
  // stderr_text reads while the child may still run; without this flag its loop would block on an
  // empty pipe instead of returning the text so far.
  if (stderr_fd_ >= 0) fcntl(stderr_fd_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  kill_now();
  if (stderr_fd_ >= 0) close(stderr_fd_);
}

int ChildProcess::wait_exit(double seconds) {
  if (pid_ < 0) return -1;
  if (!reaped_) {
    const int code = wait_for_exit(pid_, seconds);
    // A time-out leaves reaped_ unset, so a later call can wait again.
    if (code == -1) return -1;
    reaped_ = true;
    exit_code_ = code;
  }
  return exit_code_;
}

// Polls with a zero wait, which also reaps a child that has just ended.
bool ChildProcess::running() { return pid_ > 0 && wait_exit(0) == -1; }

void ChildProcess::kill_now() {
  if (pid_ > 0 && !reaped_) {
    kill_and_reap(pid_);
    reaped_ = true;
    exit_code_ = -2;
  }
}

std::string ChildProcess::stderr_text() {
  if (stderr_fd_ >= 0) {
    char chunk[4096];
    ssize_t n;
    while ((n = read(stderr_fd_, chunk, sizeof chunk)) > 0) stderr_.append(chunk, n);
  }
  return stderr_;
}

}  // namespace orva_test
