// What one indicator call produced, ready to be written out.
#ifndef ORVA_TOOLS_ORVA_CHART_FORECAST_RESULT_H
#define ORVA_TOOLS_ORVA_CHART_FORECAST_RESULT_H

#include <string>
#include <vector>

#include "tools/orva-chart/price_file.h"

namespace chart_host {

struct ForecastResult {
  const PriceSeries* prices = nullptr;
  std::vector<float> forecast;  // one value per bar; only first .. last are valid
  int first = 0;
  int last = -1;
  std::string security;  // the price file's name without folder and extension
  std::string solver;    // the solver's name as the plug-in offers it (its keyword)
  bool walk_forward = false;

  bool valid(size_t bar) const {
    return static_cast<long>(bar) >= first && static_cast<long>(bar) <= last;
  }
};

// "2015-02-17", or "2015-02-17 09:30:00" with a time of day.
std::string date_text(std::int32_t date, std::int32_t time);

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_FORECAST_RESULT_H
