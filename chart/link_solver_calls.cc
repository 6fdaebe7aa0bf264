// OrvaLink's functions where the loader binds each library's imports to the library it names
// (Windows): the import table already reaches OrvaLink and nothing else.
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

const SolverNameCalls& link_solver_name_calls() {
  static const SolverNameCalls calls = {NXNumSolvers, NXGetSolverName, NXSolverMaxForecastLen};
  return calls;
}

}  // namespace orva::chart
