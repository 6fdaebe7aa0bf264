// The working state of one forecast indicator call. Each call has its own; nothing of it
// outlives the call.
#ifndef ORVA_CHART_INDICATOR_CALL_H
#define ORVA_CHART_INDICATOR_CALL_H

#include <cstdint>
#include <string>
#include <vector>

#include "chart/solver_calls.h"

namespace orva::chart {

// The input series of a calculation, one after another.
struct AssembledInputs {
  std::vector<double> matrix;  // series s at s * length .. s * length + length - 1
  int count = 0;               // series included, 0 to 7
  std::string names;           // their labels, separated by newlines
};

// What every pass needs, settled by the checks before the pass.
struct IndicatorCall {
  const SolverCalls* calls = nullptr;
  const char* solver = "";      // the name every call sends
  std::int64_t input_len = 0;   // L: valid bars of the close series
  std::int64_t span_first = 0;  // rF: first index of the result span
  std::int64_t span_last = -1;  // rL: last index of the result span
  int forecast_len = 0;         // F: the solver's minimum forecast length
  AssembledInputs inputs;

  std::int64_t span_len() const { return span_last - span_first + 1; }  // R
  // Bars that a pass computes: result indexes span_first .. span_first + bars() - 1.
  std::int64_t bars() const { return input_len < span_len() ? input_len : span_len(); }
  // Doubles of each forecast buffer: every output value of any calculation of the call, and
  // slack.
  std::int64_t forecast_buffer_len() const {
    return input_len + (forecast_len > 0 ? forecast_len : 0) + 100;
  }
};

}  // namespace orva::chart

#endif  // ORVA_CHART_INDICATOR_CALL_H
