/*
 * Starts children with posix_spawn and waits for them by PID. spawn() turns the stream options
 * into file actions, which the child carries out in the order they were added, and hands back the
 * PID and the reading ends of any pipes. The caller then closes those ends and reaps the child
 * with wait_for_exit() or kill_and_reap().
 */
#include "tests/support/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace orva_test {
namespace {

// Sets up the child's stream `target` as `stream` says; for a pipe, *reader gets the parent's end
// and *writer the end to close once the child runs.
bool connect_stream(posix_spawn_file_actions_t* actions, int target, const ChildStream& stream,
                    int* reader, int* writer) {
  switch (stream.kind) {
    case ChildStream::kNull:
      return posix_spawn_file_actions_addopen(actions, target, "/dev/null",
                                              target == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
    case ChildStream::kInherit:
      return true;
    case ChildStream::kDescriptor:
      // The copy made by dup2 has no close-on-exec flag, so it stays open in the program even if
      // the original is marked.
      return posix_spawn_file_actions_adddup2(actions, stream.fd, target) == 0;
    case ChildStream::kPipe: {
      int fds[2];
      // Both ends are close-on-exec, so the program keeps only the copy on its stream. Standard
      // input is refused: it would need the pipe the other way round, and its reader and writer
      // are null.
      if (target == 0 || pipe2(fds, O_CLOEXEC) != 0) return false;
      *reader = fds[0];
      *writer = fds[1];
      return posix_spawn_file_actions_adddup2(actions, fds[1], target) == 0;
    }
  }
  return false;
}

}  // namespace

Spawned spawn(const SpawnOptions& options) {
  Spawned child;
  // posix_spawn takes char pointers without const. They point into the strings of options, which
  // must stay unchanged until the call returns.
  std::vector<char*> argv{const_cast<char*>(options.program.c_str())};
  for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : options.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int out_writer = -1, err_writer = -1;
  // The chain stops at the first failure. Pipes made before it are already in child and the
  // writers, so the clean-up below finds them.
  bool ready = connect_stream(&actions, 0, options.in, nullptr, nullptr) &&
               connect_stream(&actions, 1, options.out, &child.out, &out_writer) &&
               connect_stream(&actions, 2, options.err, &child.err, &err_writer);
  for (const auto& [from, to] : options.descriptors)
    ready = ready && posix_spawn_file_actions_adddup2(&actions, from, to) == 0;
  if (ready && posix_spawn(&child.pid, options.program.c_str(), &actions, nullptr, argv.data(),
                           options.own_environment ? envp.data() : environ) != 0)
    child.pid = -1;
  if (!ready) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its writing ends, or its own copies would keep a reader from ever seeing
  // the end of the output.
  for (int writer : {out_writer, err_writer})
    if (writer >= 0) close(writer);
  if (child.pid < 0) {
    for (int* reader : {&child.out, &child.err}) {
      if (*reader >= 0) close(*reader);
      *reader = -1;
    }
  }
  return child;
}

int wait_for_exit(pid_t pid, double seconds) {
  // To waitpid, 0 and negative numbers mean a group of children or any child, so the -1 of a
  // failed spawn must stop here.
  if (pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  for (;;) {
    // waitpid has no time limit, hence the polling every 5 ms. The child is checked before the
    // deadline, so a wait of 0 seconds still notices one that has ended.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

void kill_and_reap(pid_t pid) {
  // kill with -1 would signal every process this user may signal, and 0 the test's own group.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  int status = 0;
  // A signal can interrupt the wait, which is then repeated so that no zombie stays behind.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace orva_test
