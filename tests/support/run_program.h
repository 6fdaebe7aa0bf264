// Running a program to its end with its output captured, as a person at a terminal would.
#ifndef ORVA_TESTS_SUPPORT_RUN_PROGRAM_H
#define ORVA_TESTS_SUPPORT_RUN_PROGRAM_H

#include <string>
#include <vector>

namespace orva_test {

struct ProgramRun {
  int exit_code = -1;  // -1: did not end in time (then ended by its PID); -2: ended by a signal
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs `program` with `args` and exactly `environment`, standard input from /dev/null, and waits
// up to `timeout_seconds` for it to end.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment, double timeout_seconds = 120);

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_RUN_PROGRAM_H
