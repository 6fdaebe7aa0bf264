// The error of a walk-forward backtest over its valid range: how far the forecasts were from the
// close, against the naive forecast (the close of the bar before), how often they called a
// direction at all (a forecast equal to the close before calls none), and how often a call was
// right.
#ifndef ORVA_TOOLS_ORVA_CHART_BACKTEST_REPORT_H
#define ORVA_TOOLS_ORVA_CHART_BACKTEST_REPORT_H

#include <string>

#include "tools/orva-chart/forecast_result.h"

namespace chart_host {

// Each measure is NaN when no bar counts for it. The bars are those of the valid range that have a
// bar before them (the naive forecast and the move need one).
struct BacktestReport {
  int bars = 0;         // bars measured
  double mae = 0;       // mean absolute error
  double rmse = 0;      // root of the mean squared error
  double mape = 0;      // mean absolute percentage error, in %, over the bars whose close is not 0
  double smape = 0;     // mean of 200 |e| / (|close| + |forecast|), in %, where that is defined
  double mase = 0;      // MAE over the MAE of the naive forecast on the same bars
  double called = 0;    // % of the bars whose forecast differs from the close before
  double hit_rate = 0;  // % of those bars whose close moved the way the forecast called
  int called_bars = 0;  // the bars that count for `hit_rate`
};

BacktestReport backtest_report(const ForecastResult& result);

// One line for people: "MAE 1.23, RMSE 1.5, MAPE 1.2%, sMAPE 1.2%, MASE 0.98, direction called
// on 45% of bars, right on 52% of those (112)".
std::string report_line(const BacktestReport& report);

// A CSV file of one row under a header: Security, Solver, First, Last, Bars, MAE, RMSE, MAPE,
// sMAPE, MASE, Called, HitRate (a measure without bars is blank).
std::string report_csv(const ForecastResult& result, const BacktestReport& report);

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_BACKTEST_REPORT_H
