/*
 * Implements the solver functions as a scripted recorder that the indicator code can call through
 * a SolverCalls table. The limit functions log their name and return the configured limit, while
 * calculate() records its arguments and then answers from the test's callbacks or the defaults.
 * Everything lives in one object per thread, so a test must reset and script it on the same thread
 * that runs the indicator.
 */
#include "tests/chart/fake_solver_calls.h"

#include <stdexcept>

namespace orva_test {
namespace {

// Thread-local, so concurrent calls neither mix their recordings nor need a lock.
thread_local FakeSolver fake;

int query(const char* name, int value) {
  fake.queries.push_back(name);
  return value;
}

int NX_CALL min_input_len(const char*) { return query("MinInputLen", fake.min_input_len); }
int NX_CALL max_input_len(const char*) { return query("MaxInputLen", fake.max_input_len); }
int NX_CALL max_num_inputs(const char*) { return query("MaxNumInputs", fake.max_num_inputs); }
int NX_CALL min_num_outputs(const char*) { return query("MinNumOutputs", fake.min_num_outputs); }
int NX_CALL max_num_outputs(const char*) { return query("MaxNumOutputs", fake.max_num_outputs); }
int NX_CALL min_forecast_len(const char*) { return query("MinForecastLen", fake.min_forecast_len); }

// The recording comes before the status is decided, so a calculation that returns a failure still
// counts in `calculations`; one that throws does not.
int NX_CALL calculate(const char* solver, int num_inputs, int input_len, const double* inputs,
                      int num_outputs, int forecast_len, double* outputs, double* variances,
                      double* date_time, char* names, int model_buffer_len,
                      unsigned char* model_buffer, int model_param_len, char* model_param) {
  if (fake.on_calculate) fake.on_calculate();
  if (fake.throw_on_calculate) throw std::runtime_error("stand-in failure");
  RecordedCalculation c;
  c.solver = solver ? solver : "(null)";
  c.num_inputs = num_inputs;
  c.input_len = input_len;
  c.num_outputs = num_outputs;
  c.forecast_len = forecast_len;
  if (num_inputs > 0 && input_len > 0)
    c.inputs.assign(inputs, inputs + static_cast<long>(num_inputs) * input_len);
  // A negative forecast length can make this zero or less; then nothing is copied or written.
  const long span = static_cast<long>(input_len) + forecast_len;
  // Copied before the answers overwrite the buffer, so a test sees what the caller put there.
  if (outputs && span > 0) c.outputs_in.assign(outputs, outputs + span);
  c.variances_given = variances != nullptr;
  c.date_time_given = date_time != nullptr;
  c.names_given = names != nullptr;
  if (names) c.names = names;
  c.model_buffer_len = model_buffer_len;
  c.model_buffer_given = model_buffer != nullptr;
  c.model_param_len = model_param_len;
  c.model_param_given = model_param != nullptr;
  fake.calculations.push_back(c);

  const int status = fake.result ? fake.result(input_len) : 1;
  if (status != 1) return status;
  for (long k = 0; k < span; ++k) {
    outputs[k] = fake.output ? fake.output(input_len, static_cast<int>(k))
                             : output_value(input_len, static_cast<int>(k));
    variances[k] = 1.0;
  }
  return 1;
}

}  // namespace

// Assigns into the same object, so references obtained earlier on this thread stay valid but see
// the defaults.
FakeSolver& reset_fake_solver() {
  fake = FakeSolver();
  return fake;
}

FakeSolver& fake_solver() { return fake; }

const orva::chart::SolverCalls& fake_solver_calls() {
  // Filled by position: the order must match the members of SolverCalls.
  static const orva::chart::SolverCalls calls = {min_input_len,   max_input_len,   max_num_inputs,
                                                 min_num_outputs, max_num_outputs, min_forecast_len,
                                                 calculate};
  return calls;
}

}  // namespace orva_test
