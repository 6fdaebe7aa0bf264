#include <cmath>
#include <vector>

#include "chart/float_clamp.h"
#include "chart/forecast_buffers.h"
#include "chart/forecast_passes.h"
#include "chart/messages.h"
#include "chart/valid_range.h"

namespace orva::chart {
namespace {

// Values of this magnitude or more leave their bar, and those before it, out of the range.
constexpr double kPlainLimit = 3.4028234663852886e37;
// Bytes of the series names text sent with the calculation.
constexpr std::size_t kNamesSize = 4096;

}  // namespace

const char* run_plain_pass(const IndicatorCall& call, MSXDataInfoRec* result) {
  ForecastBuffers buffers(call);
  std::vector<char> names = names_buffer(call.inputs.names, kNamesSize);
  const int status = call.calls->calculate_forecasts(
      call.solver, call.inputs.count, static_cast<int>(call.input_len), call.inputs.matrix.data(),
      1, call.forecast_len, buffers.forecast.data(), buffers.variance.data(), nullptr, names.data(),
      0, nullptr, 0, nullptr);
  if (status != 1) return kCalculationFailed;

  std::int64_t first = 0;
  for (std::int64_t j = 0; j < call.bars(); ++j) {
    const std::int64_t at = call.span_first + j;
    const std::int64_t position = call.forecast_len + j;
    if (position < 0) {  // before the first output value: no value for this bar
      first = at + 1;
      continue;
    }
    const double x = clamp_to_float_range(buffers.forecast[static_cast<std::size_t>(position)]);
    if (std::fabs(x) >= kPlainLimit) first = at + 1;
    result->values[at] = static_cast<float>(x);
  }
  return settle_valid_range(call, first, result) ? nullptr : kResultsOutOfBounds;
}

}  // namespace orva::chart
