// One call of NXSolverCalculateForecasts or NXSolverUpdateForecasts.
#ifndef ORVA_CORE_FORECAST_CALL_H
#define ORVA_CORE_FORECAST_CALL_H

#include "core/status.h"

namespace orva {

struct ForecastCall {
  const char* solver = nullptr;
  int num_inputs = 0;
  int input_len = 0;
  const double* inputs = nullptr;
  int num_outputs = 0;
  int forecast_len = 0;
  double* outputs = nullptr;
  double* variances = nullptr;
  double* date_time = nullptr;  // may be null
  int model_param_len = 0;
  char* model_param = nullptr;  // may be null; read and rewritten
};

// Checks the call against the solver's limits, fits (unless update) and forecasts.
// Inputs must be finite: a non-finite input value fails the call with kBadInput (there is no
// gap filling). For a target solver the output matrix brings the known values; a non-finite one
// means unknown, and the fit uses the known positions only.
// Writes the caller's buffers only when it returns kOk; every other result leaves them as they
// were. Output o of a predictor or filter forecasts or smooths input o (at most as many outputs
// as inputs); the lagged-regression method uses every input for each output. Series names and
// the model buffer are neither read nor written.
//   - outputs/variances: every position of the num_outputs x (input_len + forecast_len) matrices;
//   - date_time: the forecast positions that hold no finite stamp, continued at the median step
//     of the last input stamps when those are finite and increasing; otherwise untouched;
//   - model_param: the parameter text, when model_param is not null and model_param_len > 0;
//     kBufferTooSmall when the text and its terminator do not fit.
Status run_forecast(bool update, const ForecastCall& call);

}  // namespace orva

#endif  // ORVA_CORE_FORECAST_CALL_H
