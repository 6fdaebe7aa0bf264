// The example program of the README: one source, linked once with the solver library and once
// with OrvaLink, prints the same through the server as it does in-process.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/launched_servers.h"
#include "tests/support/launcher.h"
#include "tests/support/run_program.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

TEST(ForecastExampleTest, BothBuildsPrintTheSame) {
  UserEnv env;
  Server server(env);
  ASSERT_TRUE(server.listening());
  for (const char* solver : {"Exponential Smoothing", "Holt Linear Trend", "Naive"}) {
    SCOPED_TRACE(solver);
    const ProgramRun direct =
        run_program(build_path("bin/forecast_example_core"), {solver}, env.environment());
    const ProgramRun linked =
        run_program(build_path("bin/forecast_example_link"), {solver}, env.environment());
    EXPECT_EQ(direct.exit_code, 0) << direct.err;
    EXPECT_EQ(linked.exit_code, 0) << linked.err;
    EXPECT_NE(direct.out.find(std::string(solver) + ": result 1"), std::string::npos) << direct.out;
    EXPECT_EQ(linked.out, direct.out);
    EXPECT_EQ(linked.err, "");
  }
}

// Linked at load time, with no server running, the program gets one from the library's load hook.
TEST(ForecastExampleTest, TheLinkedBuildStartsTheServerItNeeds) {
  UserEnv env;
  Launcher launcher(env.root().file("server launcher"), env.root().file("launches.log"), true);
  register_server_path(env, launcher.path());
  LaunchedServers servers(env);

  const ProgramRun direct =
      run_program(build_path("bin/forecast_example_core"), {}, env.environment());
  const ProgramRun linked =
      run_program(build_path("bin/forecast_example_link"), {}, env.environment());

  EXPECT_EQ(linked.exit_code, 0) << linked.err;
  EXPECT_EQ(linked.out, direct.out);
  EXPECT_EQ(launcher.starts(), std::vector<std::string>{"launched 0"});
}

}  // namespace
}  // namespace orva_test
