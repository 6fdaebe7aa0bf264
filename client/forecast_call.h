// One forecast call through the server: NXSolverCalculateForecasts or NXSolverUpdateForecasts.
#ifndef ORVA_CLIENT_FORECAST_CALL_H
#define ORVA_CLIENT_FORECAST_CALL_H

namespace orva::link {

// The fourteen parameters of a forecast function, as the caller passed them. Every array and
// buffer belongs to the caller and has at least the size that the solver interface gives it.
struct ForecastArgs {
  const char* solver = nullptr;
  int num_inputs = 0;
  int input_len = 0;
  const double* inputs = nullptr;  // num_inputs x input_len
  int num_outputs = 0;
  int forecast_len = 0;
  double* outputs = nullptr;    // num_outputs x (input_len + forecast_len), may be null
  double* variances = nullptr;  // as outputs, may be null
  double* date_time = nullptr;  // input_len + forecast_len, may be null
  char* series_names = nullptr;
  int model_buffer_len = 0;
  const unsigned char* model_buffer = nullptr;  // read only
  int model_param_len = 0;  // 0 or less: no parameter buffer (nothing sent, nothing written)
  char* model_param = nullptr;
};

enum class ForecastOperation { kCalculate, kUpdate };

// Asks the solver's maximum forecast length (a negative one marks a target solver, whose known
// outputs and variances of the input period are sent), runs the auto-start sequence, sends the
// request and copies the answer back into the caller's arrays and texts.
// Results:
//   1  the answer carries at least one output value;
//   0  null solver or inputs, sizes that no request can carry (both without any exchange), no
//      server even after the auto-start sequence, or an answer without output values (the solver
//      failed: nothing of the caller's is written);
//   -5 the returned parameter text and its terminator do not fit model_param_len bytes (as the
//      solver library: nothing of the caller's is written);
//   kExceptionResult  the work ran out of memory (the caller's data stay as they were);
//   kClientFaultResult  the exchange ended in a Client fault (nothing is copied back);
//   any other value   the runtime's status of a failed forecast exchange, unchanged (nothing is
//      copied back).
int forecast_call(ForecastOperation operation, const ForecastArgs& args) noexcept;

}  // namespace orva::link

#endif  // ORVA_CLIENT_FORECAST_CALL_H
