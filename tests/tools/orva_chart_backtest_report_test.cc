// The error measures of a backtest against hand-worked answers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/orva-chart/backtest_report.h"

namespace {

using chart_host::backtest_report;
using chart_host::BacktestReport;
using chart_host::ForecastResult;
using chart_host::PriceSeries;

// The result refers to its prices by pointer. The tests set that pointer once the Backtest is in
// its final variable, so that it refers to the prices held there.
struct Backtest {
  PriceSeries prices;
  ForecastResult result;
};

// Closes from 2016-03-01 on, and the forecasts of bars first .. last.
Backtest backtest(const std::vector<float>& closes, const std::vector<float>& forecasts, int first,
                  int last) {
  Backtest b;
  for (size_t i = 0; i < closes.size(); ++i) {
    // Dates are plain yyyymmdd integers, so counting up from 20160301 stays a valid date for up to
    // 31 closes.
    b.prices.dates.push_back(20160301 + static_cast<int>(i));
    b.prices.times.push_back(0);
    b.prices.close.push_back(closes[i]);
  }
  b.result.forecast = forecasts;
  b.result.first = first;
  b.result.last = last;
  b.result.security = "prices";
  b.result.solver = "Naive";
  b.result.walk_forward = true;
  return b;
}

// NaN compares unequal to everything, itself included, so an expected NaN needs its own check. It
// stands for a measure with no bars to work on.
void expect_measure(double actual, double expected, const char* what, const std::string& which) {
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << which << " " << what << ": " << actual;
  else
    EXPECT_NEAR(actual, expected, 1e-6) << which << " " << what;
}

TEST(BacktestReport, MeasuresAgainstHandWorkedAnswers) {
  const double none = NAN;
  const struct {
    const char* what;
    std::vector<float> closes, forecasts;
    int first, last;
    BacktestReport expected;
  } cases[] = {
      // Errors 0.5, -0.5, 1, 0; naive errors 1, 1, 2, 0; moves up, down, up, all three called
      // right, and a fourth bar whose forecast equals the close before: no call.
      {"four bars",
       {10, 11, 10, 12, 12},
       {0, 10.5f, 10.5f, 11, 12},
       1,
       4,
       {4, 0.5, std::sqrt(0.375), (100 * 0.5 / 11 + 5 + 100.0 / 12) / 4,
        (200 * 0.5 / 21.5 + 200 * 0.5 / 20.5 + 200.0 / 23) / 4, 0.5, 75, 100, 3}},
      // The first bar has none before it: it is not measured.
      {"from the first bar",
       {10, 11, 10},
       {99, 10.5f, 10.5f},
       0,
       2,
       {2, 0.5, 0.5, (100 * 0.5 / 11 + 5) / 2, (200 * 0.5 / 21.5 + 200 * 0.5 / 20.5) / 2, 0.5, 100,
        100, 2}},
      // A forecast on the wrong side misses; one equal to the close before calls nothing and
      // counts neither way (the naive forecast calls nothing anywhere); a zero close has no
      // percentage error.
      {"misses and a zero close",
       {10, 12, 10, 0},
       {0, 9, 12, 1},
       1,
       3,
       {3, 2, std::sqrt(14.0 / 3), (100 * 3.0 / 12 + 100 * 2.0 / 10) / 2,
        (200 * 3.0 / 21 + 200 * 2.0 / 22 + 200) / 3, 6.0 / 14, 200.0 / 3, 50, 2}},
      {"no valid bar", {10, 11}, {0, 0}, 0, -1, {0, none, none, none, none, none, none, none, 0}},
      // The close never moves: no naive error to scale by; a call of a move that never comes
      // misses.
      {"a flat close",
       {5, 5, 5},
       {0, 5, 6},
       1,
       2,
       {2, 0.5, std::sqrt(0.5), 10, (0 + 200.0 / 11) / 2, none, 50, 0, 1}},
  };
  for (const auto& c : cases) {
    Backtest b = backtest(c.closes, c.forecasts, c.first, c.last);
    b.result.prices = &b.prices;
    const BacktestReport r = backtest_report(b.result);
    EXPECT_EQ(r.bars, c.expected.bars) << c.what;
    expect_measure(r.mae, c.expected.mae, "MAE", c.what);
    expect_measure(r.rmse, c.expected.rmse, "RMSE", c.what);
    expect_measure(r.mape, c.expected.mape, "MAPE", c.what);
    expect_measure(r.smape, c.expected.smape, "sMAPE", c.what);
    expect_measure(r.mase, c.expected.mase, "MASE", c.what);
    expect_measure(r.called, c.expected.called, "called", c.what);
    expect_measure(r.hit_rate, c.expected.hit_rate, "hit rate", c.what);
    EXPECT_EQ(r.called_bars, c.expected.called_bars) << c.what;
  }
}

TEST(BacktestReport, TheCsvHasOneRowAndBlanksForMeasuresWithoutBars) {
  Backtest b = backtest({10, 11, 10, 12, 12}, {0, 10.5f, 10.5f, 11, 12}, 1, 4);
  b.result.prices = &b.prices;
  b.result.security = "a,b";
  EXPECT_EQ(report_csv(b.result, backtest_report(b.result)),
            "Security,Solver,First,Last,Bars,MAE,RMSE,MAPE,sMAPE,MASE,Called,HitRate\n"
            "\"a,b\",Naive,2016-03-02,2016-03-05,4,0.5,0.612372,4.4697,4.55622,0.5,75,100\n");
  b.result.last = 0;
  EXPECT_EQ(report_csv(b.result, backtest_report(b.result)),
            "Security,Solver,First,Last,Bars,MAE,RMSE,MAPE,sMAPE,MASE,Called,HitRate\n"
            "\"a,b\",Naive,,,0,,,,,,,\n");
  EXPECT_EQ(
      report_line(backtest_report(b.result)),
      "MAE n/a, RMSE n/a, MAPE n/a, sMAPE n/a, MASE n/a, direction called on n/a of bars, right "
      "on n/a of those (0)");
}

}  // namespace
