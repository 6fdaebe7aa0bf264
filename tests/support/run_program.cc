/*
 * Starts a program through spawn() with both outputs on pipes, collects them until both close or
 * time runs out, and then reaps the child. The pipes are read side by side: a child that filled
 * one while only the other was being read would block for good.
 */
#include "tests/support/run_program.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/spawn.h"

namespace orva_test {

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment, double timeout_seconds) {
  ProgramRun run;
  SpawnOptions options;
  options.program = program;
  options.args = args;
  options.own_environment = true;
  options.environment = environment;
  options.out = ChildStream::pipe();
  options.err = ChildStream::pipe();
  const Spawned child = spawn(options);
  // A program that could not be started leaves the exit code at -1 and both texts empty.
  if (child.pid < 0) return run;

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  int open_pipes = 2;
  bool timed_out = false;
  while (open_pipes > 0) {
    // The time left is worked out anew each round, so steady output cannot stretch the limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // poll() ignores negative descriptors, so a closed pipe can keep its place in the array and
      // its index still matches into[].
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char chunk[65536];
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        into[i]->append(chunk, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  if (timed_out) {
    kill_and_reap(child.pid);
    run.exit_code = -1;
  } else {
    run.exit_code = wait_for_exit(child.pid, 1e9);
  }
  return run;
}

}  // namespace orva_test
