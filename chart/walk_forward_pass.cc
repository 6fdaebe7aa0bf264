#include <algorithm>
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
constexpr double kWalkForwardLimit = kFloatMax;
// Bytes of the series names text sent with each calculation.
constexpr std::size_t kNamesSize = 260;

// The first `length` values of every included series, one after another.
void build_prefix(const IndicatorCall& call, std::int64_t length, std::vector<double>* prefix) {
  const AssembledInputs& in = call.inputs;
  for (int s = 0; s < in.count; ++s) {
    const auto from = in.matrix.begin() + s * call.input_len;
    std::copy(from, from + length, prefix->begin() + s * length);
  }
}

}  // namespace

const char* run_walk_forward_pass(const IndicatorCall& call, int min_input_len,
                                  MSXDataInfoRec* result) {
  const std::int64_t start = std::max<std::int64_t>(min_input_len, call.input_len / 2);
  std::int64_t first = call.span_first + start;
  std::vector<double> prefix(static_cast<std::size_t>(7 * call.input_len + 100));
  ForecastBuffers buffers(call);
  bool last_succeeded = false;

  for (std::int64_t i = start; i < call.bars(); ++i) {
    build_prefix(call, i, &prefix);
    buffers.clear();
    std::vector<char> names = names_buffer(call.inputs.names, kNamesSize);
    const int status = call.calls->calculate_forecasts(
        call.solver, call.inputs.count, static_cast<int>(i), prefix.data(), 1, call.forecast_len,
        buffers.forecast.data(), buffers.variance.data(), nullptr, names.data(), 0, nullptr, 0,
        nullptr);
    last_succeeded = status == 1;
    const std::int64_t at = call.span_first + i;
    const std::int64_t position = i + call.forecast_len - 1;  // the calculation's last output
    if (!last_succeeded || position < 0) {
      first = at + 1;
      continue;
    }
    const double x = clamp_to_float_range(buffers.forecast[static_cast<std::size_t>(position)]);
    if (std::fabs(x) >= kWalkForwardLimit) first = at + 1;
    result->values[at] = static_cast<float>(x);
  }
  if (!settle_valid_range(call, first, result)) return kResultsOutOfBounds;
  return last_succeeded ? nullptr : kCalculationFailed;
}

}  // namespace orva::chart
