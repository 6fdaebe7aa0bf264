// The solver functions that the forecast indicators call, as one table, so that a call can be
// run against OrvaLink or against a stand-in.
#ifndef ORVA_CHART_SOLVER_CALLS_H
#define ORVA_CHART_SOLVER_CALLS_H

#include "chart/solver_names.h"
#include "solver/nx_api.h"

namespace orva::chart {

using LimitFn = int(NX_CALL*)(const char* sSolver);
using CalculateFn = int(NX_CALL*)(const char* sSolver, int iNumInputs, int iInputLen,
                                  const double* vdInputMatrix, int iNumOutputs, int iForecastLen,
                                  double* vdOutputMatrix, double* vdVarianceMatrix,
                                  double* vdDateTime, char* sSeriesNames, int iModelBufferLen,
                                  unsigned char* usModelBuffer, int iModelParamLen,
                                  char* sModelParam);

// Every entry is set; each has the meaning of the NX function of the same name.
struct SolverCalls {
  LimitFn min_input_len;
  LimitFn max_input_len;
  LimitFn max_num_inputs;
  LimitFn min_num_outputs;
  LimitFn max_num_outputs;
  LimitFn min_forecast_len;
  CalculateFn calculate_forecasts;
};

// The solver functions that the solver name list is built with.
struct SolverNameCalls {
  CountFn num_solvers;
  NameFn get_solver_name;
  ForecastLenFn max_forecast_len;
};

// OrvaLink's functions, and never another library's of the same names: not even those of a
// solver library that the host program holds in its global scope.
const SolverCalls& link_solver_calls();
const SolverNameCalls& link_solver_name_calls();

}  // namespace orva::chart

#endif  // ORVA_CHART_SOLVER_CALLS_H
