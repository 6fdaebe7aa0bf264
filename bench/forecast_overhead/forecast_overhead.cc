// Forecast call overhead: NXSolverCalculateForecasts through OrvaLink and the server against the
// same call made in-process on the solver library, for a cheap solver (so that the overhead
// shows) and for the Theta solver, on 100, 1,000 and 10,000 points.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/forecast_request.h"
#include "support/private_env.h"
#include "support/report.h"
#include "support/server_process.h"
#include "support/solver_library.h"
#include "support/stats.h"

namespace orva_bench {
namespace {

constexpr int kForecastLen = 1;
constexpr double kBudgetSeconds = 1.5;  // per solver and size and side, after the first call
constexpr int kMinCalls = 5;
constexpr int kMaxCalls = 500;

// Median seconds of one call of `library` on `inputs`, over as many calls as the budget allows.
double time_calls(const SolverLibrary& library, const char* solver,
                  const std::vector<double>& inputs) {
  const int n = static_cast<int>(inputs.size());
  std::vector<double> outputs(n + kForecastLen), variances(n + kForecastLen);
  auto call = [&] {
    const auto start = Clock::now();
    if (library.calculate(solver, 1, n, inputs.data(), 1, kForecastLen, outputs.data(),
                          variances.data(), nullptr, nullptr, 0, nullptr, 0, nullptr) != 1)
      throw std::runtime_error(std::string("a forecast call of ") + solver + " failed");
    return seconds_between(start, Clock::now());
  };
  call();  // warm-up
  std::vector<double> samples;
  double spent = 0;
  while (static_cast<int>(samples.size()) < kMaxCalls &&
         (static_cast<int>(samples.size()) < kMinCalls || spent < kBudgetSeconds)) {
    samples.push_back(call());
    spent += samples.back();
  }
  return median(samples);
}

int run() {
  PrivateEnv env;
  ServerProcess server;
  SolverLibrary core("liborvacore.so");
  SolverLibrary link("liborvalink.so");
  const char* solvers[] = {"Naive", "Theta"};
  for (const char* solver : solvers) {
    for (int points : {100, 1000, 10000}) {
      const std::vector<double> inputs = price_series(points);
      const double in_process = time_calls(core, solver, inputs);
      const double through = time_calls(link, solver, inputs);
      char what[120];
      std::snprintf(what, sizeof what, "%s, %d points: median call (+%s)", solver, points,
                    with_unit_auto(through - in_process).c_str());
      print_row({"Forecast call overhead", what, with_unit_auto(through),
                 with_unit_auto(in_process) + " in-process", times(through / in_process), ""});
    }
  }
  return 0;
}

}  // namespace
}  // namespace orva_bench

int main() { return orva_bench::run_benchmark("forecast call overhead", orva_bench::run); }
