// A program that a test keeps running beside it (a server, a display), ended at the end of its
// scope.
#ifndef ORVA_TESTS_SUPPORT_CHILD_PROCESS_H
#define ORVA_TESTS_SUPPORT_CHILD_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace orva_test {

// A program started as a child of the test, ended (by its PID) at the end of its scope.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, bool capture_stderr = true);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  pid_t pid() const { return pid_; }
  // Waits up to `seconds` for the exit; its exit code, or -1 on time-out (-2 when it was killed
  // by a signal).
  int wait_exit(double seconds);
  bool running();
  void kill_now();
  // What the child wrote to standard error so far (when captured).
  std::string stderr_text();

 private:
  pid_t pid_ = -1;
  int exit_code_ = -1;
  bool reaped_ = false;
  int stderr_fd_ = -1;
  std::string stderr_;
};

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_CHILD_PROCESS_H
