// The buffers of one calculation: forecasts and variances, and the series names text it sends.
#ifndef ORVA_CHART_FORECAST_BUFFERS_H
#define ORVA_CHART_FORECAST_BUFFERS_H

#include <cstddef>
#include <string>
#include <vector>

#include "chart/indicator_call.h"

namespace orva::chart {

struct ForecastBuffers {
  // Both call.forecast_buffer_len() doubles.
  explicit ForecastBuffers(const IndicatorCall& call);
  // Sets every value to the fill value (+infinity, "no value"), so that a calculation never sees
  // values of an earlier one, and a target solver no known outputs.
  void clear();

  std::vector<double> forecast;
  std::vector<double> variance;
};

// A zero-filled text buffer of `size` bytes holding `names`, cut to size - 1 characters; the
// calculation may rewrite it in place.
std::vector<char> names_buffer(const std::string& names, std::size_t size);

}  // namespace orva::chart

#endif  // ORVA_CHART_FORECAST_BUFFERS_H
