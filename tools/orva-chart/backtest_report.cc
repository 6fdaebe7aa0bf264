/*
 * Measures forecasts against closes in one pass over the bars, then renders the measures as a
 * sentence or a CSV row. Sums and counts are gathered first and divided only after the loop, with
 * separate counts for measures that skip some bars. A measure without a usable divisor becomes
 * NaN, which report_line shows as n/a and report_csv leaves blank.
 */
#include "tools/orva-chart/backtest_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace chart_host {
namespace {

constexpr double kNone = NAN;

double mean(double sum, int count) { return count > 0 ? sum / count : kNone; }

// Up to 6 significant digits; "" for NaN (a blank CSV field).
std::string number(double v) {
  if (std::isnan(v)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string shown(double v, const char* unit = "") {
  if (std::isnan(v)) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.4g%s", v, unit);
  return text;
}

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

BacktestReport backtest_report(const ForecastResult& r) {
  BacktestReport out;
  const PriceSeries& p = *r.prices;
  double abs_sum = 0, square_sum = 0, naive_sum = 0, pct_sum = 0, spct_sum = 0;
  int pct_bars = 0, spct_bars = 0, hits = 0;
  // Starts at bar 1 or later, because the loop reads the close at i - 1.
  const long first = std::max(1L, static_cast<long>(r.first));
  for (long i = first; i < static_cast<long>(p.size()); ++i) {
    if (!r.has_forecast_for(static_cast<size_t>(i))) continue;
    const double actual = p.close[static_cast<size_t>(i)];
    const double before = p.close[static_cast<size_t>(i - 1)];
    const double forecast = r.forecast_for(static_cast<size_t>(i));
    const double error = actual - forecast;
    ++out.bars;
    abs_sum += std::fabs(error);
    square_sum += error * error;
    naive_sum += std::fabs(actual - before);
    // A close of 0 would divide by zero; the bar still counts for the other measures.
    if (actual != 0) {
      pct_sum += 100 * std::fabs(error / actual);
      ++pct_bars;
    }
    const double scale = std::fabs(actual) + std::fabs(forecast);
    // The scale is 0 only when close and forecast both are. A close of 100 with a forecast of 110
    // adds 200 * 10 / 210, about 9.52.
    if (scale > 0) {
      spct_sum += 200 * std::fabs(error) / scale;
      ++spct_bars;
    }
    const double call = forecast - before;
    if (call != 0) {
      ++out.called_bars;
      // The product is positive only when both moves share a sign. From 100, a forecast of 103 and
      // a close of 98 give 3 * -2 = -6, a miss; an unchanged close gives 0, also a miss.
      if (call * (actual - before) > 0) ++hits;
    }
  }
  out.mae = mean(abs_sum, out.bars);
  out.rmse = std::sqrt(mean(square_sum, out.bars));
  out.mape = mean(pct_sum, pct_bars);
  out.smape = mean(spct_sum, spct_bars);
  // Both sums cover the same bars, so the bar count cancels out of the ratio of the two means.
  out.mase = naive_sum > 0 ? abs_sum / naive_sum : kNone;
  out.called = mean(100.0 * out.called_bars, out.bars);
  out.hit_rate = mean(100.0 * hits, out.called_bars);
  return out;
}

std::string report_line(const BacktestReport& b) {
  return "MAE " + shown(b.mae) + ", RMSE " + shown(b.rmse) + ", MAPE " + shown(b.mape, "%") +
         ", sMAPE " + shown(b.smape, "%") + ", MASE " + shown(b.mase) + ", direction called on " +
         shown(b.called, "%") + " of bars, right on " + shown(b.hit_rate, "%") + " of those (" +
         std::to_string(b.called_bars) + ")";
}

std::string report_csv(const ForecastResult& r, const BacktestReport& b) {
  const PriceSeries& p = *r.prices;
  const bool any = r.first <= r.last && r.first >= 0 && static_cast<size_t>(r.last) < p.size();
  std::string text = "Security,Solver,First,Last,Bars,MAE,RMSE,MAPE,sMAPE,MASE,Called,HitRate\n";
  text += csv_field(r.security) + "," + csv_field(r.solver) + ",";
  if (any) {
    text +=
        date_text(p.dates[static_cast<size_t>(r.first)], p.times[static_cast<size_t>(r.first)]) +
        "," + date_text(p.dates[static_cast<size_t>(r.last)], p.times[static_cast<size_t>(r.last)]);
  } else {
    // Together with the commas around it, this leaves First and Last blank and keeps the row at
    // twelve fields.
    text += ",";
  }
  text += "," + std::to_string(b.bars) + "," + number(b.mae) + "," + number(b.rmse) + "," +
          number(b.mape) + "," + number(b.smape) + "," + number(b.mase) + "," + number(b.called) +
          "," + number(b.hit_rate) + "\n";
  return text;
}

}  // namespace chart_host
