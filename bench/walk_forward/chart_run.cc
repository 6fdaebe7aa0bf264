#include "walk_forward/chart_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <vector>

#include "support/build_tree.h"
#include "support/stats.h"

extern char** environ;

namespace orva_bench {

double time_orva_chart(const std::string& solver, const std::string& prices,
                       const std::string& csv) {
  const std::string program = program_path("orva-chart");
  std::vector<std::string> args = {program, "--walk-forward", "--solver", solver, "--csv", csv,
                                   prices};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = seconds_between(start, Clock::now());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("orva-chart failed on " + prices + " with " + solver);
  return seconds;
}

}  // namespace orva_bench
