// A server that hangs (stopped with SIGSTOP: it holds its port and its connections, and answers
// nothing) costs a walk-forward backtest seconds: a 378-bar walk-forward fails within 15 s in all,
// whether the server stopped before the plug-in was loaded (orva-chart, a process of its own) or
// after OrvaLink had found it answering (the library in this process).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/link_api.h"
#include "tests/support/run_program.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWalkForwardBars = 378;  // the walk-forward runs from the middle of the data on
constexpr double kMostSeconds = 15;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// A price file of 2 x kWalkForwardBars daily bars.
std::string price_file() {
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  for (int i = 0; i < 2 * kWalkForwardBars; ++i) {
    char line[128];
    const double close = 100 + 0.1 * i + 3 * std::sin(i / 5.0);
    std::snprintf(line, sizeof line, "%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f,1000\n", 2000 + i / 336,
                  1 + i / 28 % 12, 1 + i % 28, close, close + 1, close - 1, close);
    text += line;
  }
  return text;
}

// The server stopped for the life of the object, then let go on.
class Stopped {
 public:
  explicit Stopped(Server& server) : pid_(server.process().pid()) { kill(pid_, SIGSTOP); }
  ~Stopped() { kill(pid_, SIGCONT); }
  Stopped(const Stopped&) = delete;
  Stopped& operator=(const Stopped&) = delete;

 private:
  pid_t pid_;
};

TEST(StoppedServer, WalkForwardInAProgramStartedMeanwhileFailsWithinFifteenSeconds) {
  UserEnv env;
  Server server(env);  // the real solver library
  ASSERT_TRUE(server.listening());
  const std::string prices = env.root().file("prices.csv");
  write_file(prices, price_file());
  const Stopped stopped(server);
  const auto start = Clock::now();
  const ProgramRun run = run_program(build_path("bin/orva-chart"),
                                     {"--walk-forward", "--solver", "ExponentialSmoothing", "--csv",
                                      env.root().file("out.csv"), prices},
                                     env.environment(), 60);
  const double took = seconds_since(start);
  EXPECT_NE(run.exit_code, 0) << run.out;
  EXPECT_NE(run.exit_code, -1) << "orva-chart did not end";
  EXPECT_LT(took, kMostSeconds) << run.err;
}

TEST(StoppedServer, WalkForwardAfterTheServerStoppedFailsWithinFifteenSeconds) {
  const LinkApi& nx = link_api();  // loaded before any server runs
  UserEnv env;
  use_in_process(env);
  Server server(env);
  ASSERT_TRUE(server.listening());
  const int n = 2 * kWalkForwardBars;
  std::vector<double> inputs(n), outputs(n + 1), variances(n + 1);
  for (int i = 0; i < n; ++i) inputs[i] = 100 + 0.1 * i + 3 * std::sin(i / 5.0);
  const char* solver = "Exponential Smoothing";
  ASSERT_EQ(
      nx.NXSolverCalculateForecasts(solver, 1, n, inputs.data(), 1, 1, outputs.data(),
                                    variances.data(), nullptr, nullptr, 0, nullptr, 0, nullptr),
      1)
      << "the server answers before it is stopped";

  const Stopped stopped(server);
  const auto start = Clock::now();
  // The plug-in's walk-forward: the solver's limits once, then one calculation per bar.
  const int limits[] = {nx.NXSolverMinInputLen(solver),   nx.NXSolverMaxInputLen(solver),
                        nx.NXSolverMaxNumInputs(solver),  nx.NXSolverMinNumOutputs(solver),
                        nx.NXSolverMaxNumOutputs(solver), nx.NXSolverMinForecastLen(solver)};
  for (int limit : limits) EXPECT_EQ(limit, 0) << "no answer counts as 0";
  int succeeded = 0;
  for (int bar = kWalkForwardBars; bar < n; ++bar) {
    succeeded += nx.NXSolverCalculateForecasts(solver, 1, bar, inputs.data(), 1, 1, outputs.data(),
                                               variances.data(), nullptr, nullptr, 0, nullptr, 0,
                                               nullptr) == 1;
  }
  const double took = seconds_since(start);
  EXPECT_EQ(succeeded, 0);
  EXPECT_LT(took, kMostSeconds);
}

}  // namespace
}  // namespace orva_test
