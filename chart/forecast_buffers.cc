/*
 * Allocates and resets the storage that calculations work on: two equally long arrays of doubles
 * and a zero-terminated text buffer.
 */
#include "chart/forecast_buffers.h"

#include <algorithm>
#include <limits>

namespace orva::chart {

ForecastBuffers::ForecastBuffers(const IndicatorCall& call)
    : forecast(static_cast<std::size_t>(call.forecast_buffer_len())),
      variance(static_cast<std::size_t>(call.forecast_buffer_len())) {
  clear();
}

void ForecastBuffers::clear() {
  const double fill = std::numeric_limits<double>::infinity();
  std::fill(forecast.begin(), forecast.end(), fill);
  std::fill(variance.begin(), variance.end(), fill);
}

std::vector<char> names_buffer(const std::string& names, std::size_t size) {
  std::vector<char> buffer(size, '\0');
  // Stopping at size - 1 keeps the last zero as terminator; the test keeps size 0 from wrapping
  // around.
  if (size > 0) std::copy_n(names.begin(), std::min(names.size(), size - 1), buffer.begin());
  return buffer;
}

}  // namespace orva::chart
