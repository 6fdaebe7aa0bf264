/*
 * Times a complete orva-chart run in a child process, so program start and exit are part of the
 * figure.
 */
#include "walk_forward/chart_run.h"

#include <stdexcept>

#include "support/build_tree.h"
#include "support/stats.h"
#include "tests/support/spawn.h"

namespace orva_bench {

double time_orva_chart(const std::string& solver, const std::string& prices,
                       const std::string& csv) {
  orva_test::SpawnOptions options;
  options.program = program_path("orva-chart");
  options.args = {"--walk-forward", "--solver", solver, "--csv", csv, prices};
  options.in = orva_test::ChildStream::inherit();
  // Discarded output cannot slow the run down through a terminal or a full pipe.
  options.out = orva_test::ChildStream::null();
  options.err = orva_test::ChildStream::null();
  const auto start = Clock::now();
  const pid_t pid = orva_test::spawn(options).pid;
  if (pid < 0) throw std::runtime_error("cannot start " + options.program);
  // The limit of 1e9 seconds is in effect none, so long runs are not cut off.
  const int exit_code = orva_test::wait_for_exit(pid, 1e9);
  const double seconds = seconds_between(start, Clock::now());
  if (exit_code != 0)
    throw std::runtime_error("orva-chart failed on " + prices + " with " + solver);
  return seconds;
}

}  // namespace orva_bench
