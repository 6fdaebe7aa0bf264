/*
 * Writes a CSV row for each bar of the data and then for each bar of the lead beyond it.
 */
#include "tools/orva-chart/csv_output.h"

#include <cstdio>

namespace chart_host {
namespace {

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

}  // namespace

std::string csv_text(const ForecastResult& r) {
  std::string out = "Date,Close,Forecast\n";
  const PriceSeries& p = *r.prices;
  for (size_t i = 0; i < r.span(); ++i) {
    // With 100 bars and a lead of 5, i = 100 is labelled "+1" and i = 104 "+5".
    if (i < p.size())
      out += date_text(p.dates[i], p.times[i]) + "," + number(p.close[i]) + ",";
    else
      out += "+" + std::to_string(i - p.size() + 1) + ",,";
    if (r.has_forecast_for(i)) out += number(r.forecast_for(i));
    out += "\n";
  }
  return out;
}

}  // namespace chart_host
