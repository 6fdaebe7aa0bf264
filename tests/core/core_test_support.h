// Shared helpers of the solver-library tests that go through the NX exports.
#ifndef ORVA_TESTS_CORE_CORE_TEST_SUPPORT_H
#define ORVA_TESTS_CORE_CORE_TEST_SUPPORT_H

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "solver/nx_solver.h"

namespace orva_test {

// Lets a test state a series, a horizon and a parameter text, and read back forecasts, variances
// and fitted parameters. A Call owns the buffers handed to the library; calculate() and update()
// share them, so the text left by one run is the input of the next unless set_param_text()
// replaces it. Outputs start as infinity, which makes an entry that was not written recognisable.
constexpr double kInf = std::numeric_limits<double>::infinity();

// One forecast call with owned buffers, preset the way the server presets them.
struct Call {
  std::string solver;
  int num_inputs = 1;
  int input_len = 0;
  std::vector<double> inputs;
  int num_outputs = 1;
  int forecast_len = 0;
  std::vector<double> outputs;
  std::vector<double> variances;
  std::vector<char> params;
  std::vector<double> stamps;  // input_len + forecast_len time stamps, or empty for none

  // Members are initialised in declaration order, so input_len takes the size before inputs moves
  // the series away. Keep them declared in that order.
  Call(std::string name, std::vector<double> series, int horizon, int param_capacity = 65536)
      : solver(std::move(name)),
        input_len(static_cast<int>(series.size())),
        inputs(std::move(series)),
        forecast_len(horizon),
        params(param_capacity, '\0') {
    reset_outputs();
  }

  // Needed after any change of the lengths or of num_outputs. The two run methods do not call it,
  // so a second run starts with the first run's outputs in place.
  void reset_outputs() {
    const size_t span = static_cast<size_t>(input_len) + forecast_len;
    outputs.assign(static_cast<size_t>(num_outputs) * span, kInf);
    variances.assign(outputs.size(), kInf);
  }

  int calculate() {
    return NXSolverCalculateForecasts(solver.c_str(), num_inputs, input_len, inputs.data(),
                                      num_outputs, forecast_len, outputs.data(), variances.data(),
                                      stamp_buffer(), nullptr, 0, nullptr,
                                      static_cast<int>(params.size()), params.data());
  }
  int update() {
    return NXSolverUpdateForecasts(solver.c_str(), num_inputs, input_len, inputs.data(),
                                   num_outputs, forecast_len, outputs.data(), variances.data(),
                                   stamp_buffer(), nullptr, 0, nullptr,
                                   static_cast<int>(params.size()), params.data());
  }
  double* stamp_buffer() { return stamps.empty() ? nullptr : stamps.data(); }
  std::string param_text() const { return std::string(params.data()); }
  // Clearing the whole buffer removes the tail of a longer old text. The new text must be shorter
  // than params, so that a zero remains to end it for param_text().
  void set_param_text(const std::string& text) {
    std::fill(params.begin(), params.end(), '\0');
    std::copy(text.begin(), text.end(), params.begin());
  }
  // Series-major inputs: every series of the same length.
  void set_inputs(const std::vector<std::vector<double>>& series) {
    num_inputs = static_cast<int>(series.size());
    input_len = static_cast<int>(series[0].size());
    inputs.clear();
    for (const auto& s : series) inputs.insert(inputs.end(), s.begin(), s.end());
    reset_outputs();
  }
  // With 50 inputs and 6 forecasts each output takes 56 entries, so value(1, 50), the second
  // output's first forecast, is entry 106.
  double value(int o, int i) const { return outputs[o * (input_len + forecast_len) + i]; }
  double variance(int o, int i) const { return variances[o * (input_len + forecast_len) + i]; }
};

// The numbers of "key = ..." in a model text; empty when the key is absent.
inline std::vector<double> param_numbers(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  std::vector<double> values;
  while (std::getline(lines, line)) {
    // The key must start the line and be followed by exactly " = ", so a longer key with the same
    // beginning does not match.
    if (line.compare(0, key.size() + 3, key + " = ") != 0) continue;
    std::istringstream numbers(line.substr(key.size() + 3));
    double v;
    // If a key is repeated, its last line wins.
    values.clear();
    while (numbers >> v) values.push_back(v);
  }
  return values;
}

inline double param_number(const std::string& text, const std::string& key) {
  std::vector<double> v = param_numbers(text, key);
  // NaN stands for an absent key as well as for a list of several numbers, and it fails any
  // equality or tolerance check.
  return v.size() == 1 ? v[0] : std::nan("");
}

// Opens the library's own solver folder (lib/ModelDrv next to liborvacore.so).
inline bool open_default_solvers() { return NXOpenSolverPath("ModelDrv") == 1; }

}  // namespace orva_test

#endif  // ORVA_TESTS_CORE_CORE_TEST_SUPPORT_H
