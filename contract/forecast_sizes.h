// The sizes of one forecast calculation and the fill value, as both sides of the service compute
// them from the four ints of a request.
#ifndef ORVA_CONTRACT_FORECAST_SIZES_H
#define ORVA_CONTRACT_FORECAST_SIZES_H

#include <cstdint>
#include <limits>

namespace orva {

// Positive infinity: every array position for which a side has no data.
constexpr double kFillValue = std::numeric_limits<double>::infinity();

// In 64-bit arithmetic. Any size may come out negative for nonsense ints; callers decide what
// that means. The one product that does not fit 64 bits (INT_MIN outputs over a span of twice
// INT_MIN) saturates at the largest value, keeping its sign.
struct ForecastSizes {
  std::int64_t inputs;     // iNumInputs x iInputLen
  std::int64_t outputs;    // iNumOutputs x (iInputLen + iForecastLen)
  std::int64_t span;       // iInputLen + iForecastLen
  std::int64_t input_len;  // iInputLen
};

inline ForecastSizes forecast_sizes(int num_inputs, int input_len, int num_outputs,
                                    int forecast_len) {
  ForecastSizes n;
  n.input_len = input_len;
  n.span = std::int64_t{input_len} + forecast_len;
  n.inputs = std::int64_t{num_inputs} * input_len;
  if (__builtin_mul_overflow(std::int64_t{num_outputs}, n.span, &n.outputs))
    n.outputs = std::numeric_limits<std::int64_t>::max();
  return n;
}

}  // namespace orva

#endif  // ORVA_CONTRACT_FORECAST_SIZES_H
