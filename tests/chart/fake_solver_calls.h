// A stand-in for the solver functions that the forecast indicators call: limits and answers set
// by the test, every call recorded. Each thread has its own stand-in.
#ifndef ORVA_TESTS_CHART_FAKE_SOLVER_CALLS_H
#define ORVA_TESTS_CHART_FAKE_SOLVER_CALLS_H

#include <functional>
#include <string>
#include <vector>

#include "chart/solver_calls.h"

namespace orva_test {

// One calculation as the stand-in received it.
struct RecordedCalculation {
  std::string solver;
  int num_inputs = 0;
  int input_len = 0;
  int num_outputs = 0;
  int forecast_len = 0;
  std::vector<double> inputs;      // num_inputs x input_len values
  std::vector<double> outputs_in;  // the output buffer's first input_len + forecast_len values
  bool variances_given = false;
  bool date_time_given = false;
  bool names_given = false;
  std::string names;
  int model_buffer_len = 0;
  bool model_buffer_given = false;
  int model_param_len = 0;
  bool model_param_given = false;
};

struct FakeSolver {
  int min_input_len = 1;
  int max_input_len = 1000000;
  int max_num_inputs = 7;
  int min_num_outputs = 1;
  int max_num_outputs = 1;
  int min_forecast_len = 1;
  // What a calculation on `input_len` bars returns (default 1), and on success the value it
  // writes at output position k (default output_value()).
  std::function<int(int input_len)> result;
  std::function<double(int input_len, int position)> output;
  // Runs at the start of every calculation (before anything is recorded).
  std::function<void()> on_calculate;
  bool throw_on_calculate = false;

  std::vector<std::string> queries;  // the limit queries made, in order ("MinInputLen", ...)
  std::vector<RecordedCalculation> calculations;
};

// The default output: identifies the calculation (by its input length) and the position.
inline double output_value(int input_len, int position) { return 1000.0 * input_len + position; }

// The calling thread's stand-in, reset to the defaults.
FakeSolver& reset_fake_solver();
FakeSolver& fake_solver();
const orva::chart::SolverCalls& fake_solver_calls();

}  // namespace orva_test

#endif  // ORVA_TESTS_CHART_FAKE_SOLVER_CALLS_H
