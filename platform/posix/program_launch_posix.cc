// Program launch on POSIX: a double fork, so that the started program belongs to no one and the
// caller never gets a zombie. Between fork and exec only async-signal-safe calls are made, since
// the caller may be any multithreaded program.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/program_launch.h"

extern char** environ;

namespace orva {
namespace {

[[noreturn]] void exec_detached(const char* path) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // The program starts with nothing of the caller's open: no terminal, no pipes, no sockets.
  int null_fd = open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
  }
#ifdef SYS_close_range
  syscall(SYS_close_range, 3U, ~0U, 0U);
#endif
  char* const argv[] = {const_cast<char*>(path), nullptr};
  execve(path, argv, environ);
  _exit(127);
}

}  // namespace

bool launch_program(const char* path) {
  if (!path || path[0] != '/' || access(path, X_OK) != 0) return false;
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) exec_detached(path);
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace orva
