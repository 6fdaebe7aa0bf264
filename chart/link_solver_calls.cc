#include "chart/solver_calls.h"
#include "solver/nx_solver.h"

namespace orva::chart {

const SolverCalls& link_solver_calls() {
  static const SolverCalls calls = {
      NXSolverMinInputLen,        NXSolverMaxInputLen,   NXSolverMaxNumInputs,
      NXSolverMinNumOutputs,      NXSolverMaxNumOutputs, NXSolverMinForecastLen,
      NXSolverCalculateForecasts,
  };
  return calls;
}

}  // namespace orva::chart
