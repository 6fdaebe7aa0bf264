// The solver functions that the forecast indicators call, as one table, so that a call can be
// run against OrvaLink or against a stand-in.
#ifndef ORVA_CHART_SOLVER_CALLS_H
#define ORVA_CHART_SOLVER_CALLS_H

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

// OrvaLink's functions.
const SolverCalls& link_solver_calls();

}  // namespace orva::chart

#endif  // ORVA_CHART_SOLVER_CALLS_H
