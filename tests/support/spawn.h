// Starting programs as children, for the tests and the benchmarks: the one place that sets up a
// child's streams, arguments and environment, and waits for its end.
#ifndef ORVA_TESTS_SUPPORT_SPAWN_H
#define ORVA_TESTS_SUPPORT_SPAWN_H

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace orva_test {

// What one of the child's standard streams is connected to.
struct ChildStream {
  enum Kind { kNull, kInherit, kPipe, kDescriptor };
  Kind kind = kNull;
  int fd = -1;  // kDescriptor: this process's descriptor, which the child gets as its stream
  static ChildStream null() { return {kNull, -1}; }
  static ChildStream inherit() { return {kInherit, -1}; }
  static ChildStream pipe() { return {kPipe, -1}; }
  static ChildStream descriptor(int fd) { return {kDescriptor, fd}; }
};

struct SpawnOptions {
  std::string program;                   // a path; it is not looked up
  std::vector<std::string> args;         // after the program's own name
  bool own_environment = false;          // false: the child gets this process's environment
  std::vector<std::string> environment;  // "NAME=value" entries, with own_environment
  ChildStream in = ChildStream::null();  // kPipe is not offered for standard input
  ChildStream out = ChildStream::inherit();
  ChildStream err = ChildStream::inherit();
  // Further descriptors the child gets: this process's first as the child's second.
  std::vector<std::pair<int, int>> descriptors;
};

struct Spawned {
  pid_t pid = -1;  // -1: the program could not be started
  int out = -1;    // with ChildStream::pipe(): the reading end, close-on-exec, the caller's
  int err = -1;
};

Spawned spawn(const SpawnOptions& options);

// Waits up to `seconds` for the child `pid` to end and reaps it: its exit code, -1 on time-out
// (it still runs), -2 when a signal ended it.
int wait_for_exit(pid_t pid, double seconds);

// Ends the child `pid` (by its PID, SIGKILL) and reaps it.
void kill_and_reap(pid_t pid);

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_SPAWN_H
