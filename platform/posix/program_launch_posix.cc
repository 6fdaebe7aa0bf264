// Program launch on POSIX: a double fork, so that the started program belongs to no one and the
// caller never gets a zombie. Between fork and exec only async-signal-safe calls are made, since
// the caller may be any multithreaded program.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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

// Whether only the caller (or the system) can have put or changed what `st` describes: it is the
// caller's or root's, and nobody else may write to it; a folder that everyone may write to counts
// when it is root's and sticky (as /tmp): nobody can then rename or remove what another put there.
bool trusted(const struct stat& st) {
  if (st.st_uid != geteuid() && st.st_uid != 0) return false;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && st.st_uid == 0;
}

// The program at `path` with every symbolic link resolved, when the program (a regular,
// executable file) and every folder above it are trusted; empty otherwise. Each object is checked
// once it is open, and the walk follows no link, so what was checked is what the canonical path
// names; and since nobody else can change a trusted folder, it still names it when it is run.
std::string trusted_program(const char* path) {
  char resolved[PATH_MAX];
  if (!realpath(path, resolved)) return {};
  const std::string canonical = resolved;
  int fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::size_t at = 1;
  while (fd >= 0) {
    struct stat st;
    const bool last = at > canonical.size();
    if (fstat(fd, &st) != 0 || !trusted(st)) break;
    if (last) {
      const bool runnable = S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
      close(fd);
      return runnable ? canonical : std::string();
    }
    if (!S_ISDIR(st.st_mode)) break;
    std::size_t end = canonical.find('/', at);
    if (end == std::string::npos) end = canonical.size();
    const std::string name = canonical.substr(at, end - at);
    const int next = openat(fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
    at = end + 1;
  }
  if (fd >= 0) close(fd);
  return {};
}

}  // namespace

bool launch_program(const char* registered) {
  if (!registered || registered[0] != '/') return false;
  const std::string program = trusted_program(registered);
  if (program.empty() || access(program.c_str(), X_OK) != 0) return false;
  const char* path = program.c_str();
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
