// A program written against the solver interface alone. Linked with liborvacore it calls the
// solver library in-process; linked with liborvalink, unchanged, it works through the server
// (started by the library when none answers). Both print the same.
//
//   forecast_example [SOLVER]     (default "Exponential Smoothing")
//
// Lists the solvers, then forecasts five steps of a small series and prints the forecasts, their
// variances and the fitted model parameters.
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/dynamic_library.h"
#include "solver/nx_solver.h"
#include "solver/solver_kind.h"

// The solver library must be told where its solvers are; through OrvaLink that is the server's
// business and the library has no such function. Looked up among the loaded libraries, they let
// one program serve both: they are null when the linked library does not have them.
using SolverPathFunction = int(NX_CALL*)(const char* sSolverPath);

int main(int argc, char** argv) {
  const char* solver = argc > 1 ? argv[1] : "Exponential Smoothing";
  const auto NXOpenSolverPath =
      reinterpret_cast<SolverPathFunction>(orva::loaded_function("NXOpenSolverPath"));
  const auto NXCloseSolverPath =
      reinterpret_cast<SolverPathFunction>(orva::loaded_function("NXCloseSolverPath"));
  if (NXOpenSolverPath) NXOpenSolverPath("ModelDrv");

  const int count = NXNumSolvers();
  std::printf("%d solvers\n", count);
  std::vector<char> name(static_cast<size_t>(NXMaxSolverName()));
  for (int i = 0; i < count; ++i) {
    if (NXGetSolverName(i, name.data(), static_cast<int>(name.size())) != 1) continue;
    const char* kind = orva::solver_kind_name(NXSolverMaxForecastLen(name.data()));
    std::printf("  %-28s %-9s input length %d..%d\n", name.data(), kind,
                NXSolverMinInputLen(name.data()), NXSolverMaxInputLen(name.data()));
  }

  // One input series of 40 observations, one output, five forecast steps.
  const int n = 40, horizon = 5;
  std::vector<double> input(n);
  for (int i = 0; i < n; ++i) input[i] = 100.0 + 0.5 * i + 3.0 * std::sin(i / 3.0);
  // Unknown values are +infinity; the solver fills in every position.
  std::vector<double> forecast(n + horizon, HUGE_VAL), variance(n + horizon, HUGE_VAL);
  const int param_len = NXSolverMaxParamLen(solver, 1, n, 1, horizon);
  std::vector<char> param(static_cast<size_t>(param_len > 0 ? param_len : 1), '\0');

  const int result = NXSolverCalculateForecasts(
      solver, 1, n, input.data(), 1, horizon, forecast.data(), variance.data(), nullptr, nullptr, 0,
      nullptr, static_cast<int>(param.size()), param.data());
  std::printf("%s: result %d\n", solver, result);
  if (result == 1) {
    for (int step = 1; step <= horizon; ++step)
      std::printf("  step %d  forecast %.6f  variance %.6f\n", step, forecast[n + step - 1],
                  variance[n + step - 1]);
    std::printf("  parameters: %s\n", param.data());
  }

  if (NXCloseSolverPath) NXCloseSolverPath(nullptr);
  return result == 1 ? 0 : 1;
}
