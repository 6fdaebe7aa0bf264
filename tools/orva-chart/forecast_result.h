// What one indicator call produced, ready to be written out.
#ifndef ORVA_TOOLS_ORVA_CHART_FORECAST_RESULT_H
#define ORVA_TOOLS_ORVA_CHART_FORECAST_RESULT_H

#include <string>
#include <vector>

#include "tools/orva-chart/price_file.h"

namespace chart_host {

struct ForecastResult {
  const PriceSeries* prices = nullptr;
  // The indicator line as the plug-in returned it: one value per bar; only first .. last are
  // valid. The value at bar i forecasts bar i + lead.
  std::vector<float> forecast;
  int first = 0;
  int last = -1;
  // Bars between the bar where the plug-in puts a value and the bar that value forecasts: the
  // solver's forecast length for the plain pass (its values run ahead of the data), 0 for the
  // walk-forward pass (each value stands at the bar it forecasts).
  int lead = 0;
  // The forecast error variance of each forecast beyond the data (bars size() .. size() + lead -
  // 1), when the solver gives them; empty otherwise.
  std::vector<double> beyond_variance;
  std::string security;  // the price file's name without folder and extension
  std::string solver;    // the solver's name as the plug-in offers it (its keyword)
  bool walk_forward = false;

  bool valid(size_t bar) const {
    return static_cast<long>(bar) >= first && static_cast<long>(bar) <= last;
  }
  // The bars that have a forecast run to the last bar of the data plus the lead.
  std::size_t span() const { return prices->size() + static_cast<std::size_t>(lead); }
  // Whether bar `bar` (0 .. span() - 1) has a forecast, and which.
  bool has_forecast_for(std::size_t bar) const {
    return bar >= static_cast<std::size_t>(lead) && valid(bar - static_cast<std::size_t>(lead));
  }
  float forecast_for(std::size_t bar) const {
    return forecast[bar - static_cast<std::size_t>(lead)];
  }
};

// "2015-02-17", or "2015-02-17 09:30:00" with a time of day.
std::string date_text(std::int32_t date, std::int32_t time);

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_FORECAST_RESULT_H
