// The plain pass: one calculation, its outputs shifted by the forecast length into the result.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "tests/chart/indicator_outcome.h"

namespace {

using orva_test::FakeSolver;
using orva_test::kUntouched;
using orva_test::Outcome;
using orva_test::output_value;
using orva_test::reset_fake_solver;
using orva_test::run_plain;
using orva_test::TestChart;

constexpr float kFloatMax = std::numeric_limits<float>::max();

// Result index span_first + j takes output F + j. With F 3 and a span of 5 to 104, bar 5 shows
// output 3 and bar 104 shows output 102, the last of 100 + 3. The shorter of close and span sets
// the number of valid bars: a close of 10 to 59 has 50 values, so a span from 0 ends at bar 49.
TEST(PlainPass, BarJShowsOutputPositionFPlusJ) {
  struct Case {
    const char* what;
    int bars, close_first, close_last, span_first, span_last, forecast_len;
    int expected_first, expected_last;
  } cases[] = {
      {"F 1, L = R = 100 from 0", 100, 0, 99, 0, 99, 1, 0, 99},
      {"F 3, span starting later", 105, 0, 99, 5, 104, 3, 5, 104},
      {"filter: F 0", 30, 0, 29, 0, 29, 0, 0, 29},
      {"close starting later than the span", 60, 10, 59, 0, 59, 2, 0, 49},
      {"span shorter than the close", 100, 0, 99, 10, 19, 1, 10, 19},
      {"one-bar span at a later index", 10, 0, 9, 7, 7, 1, 7, 7},
  };
  for (const Case& c : cases) {
    FakeSolver& fake = reset_fake_solver();
    fake.min_forecast_len = c.forecast_len;
    TestChart chart(c.bars);
    for (int s = 0; s < orva_test::kSeriesCount; ++s)
      chart.set_range(orva_test::Series(s), c.close_first, c.close_last);
    chart.set_span(c.span_first, c.span_last);
    const Outcome o = run_plain(chart);
    const int input_len = c.close_last - c.close_first + 1;
    EXPECT_EQ(o.result, 0) << c.what << ": " << o.error;
    EXPECT_EQ(o.first, c.expected_first) << c.what;
    EXPECT_EQ(o.last, c.expected_last) << c.what;
    // Subtracting span_first turns the result index back into j; where the close starts plays no
    // part in it.
    for (int i = o.first; i <= o.last; ++i)
      ASSERT_EQ(chart.result_value(i),
                static_cast<float>(output_value(input_len, c.forecast_len + i - c.span_first)))
          << c.what << ": result index " << i;
  }
}

// 100 bars and F 1 give outputs 0 to 100, and bar 99 takes position 1 + 99 = 100, so the forecast
// beyond the input is what the last bar shows.
TEST(PlainPass, TheLastBarCarriesTheLastOutputValue) {
  reset_fake_solver().min_forecast_len = 1;
  TestChart chart(100);
  ASSERT_EQ(run_plain(chart).result, 0);
  EXPECT_EQ(chart.result_value(99), static_cast<float>(output_value(100, 100)));
}

// The 50 input bars give values for bars 0 to 49 only; the rest of the span must be neither filled
// nor reported as valid.
TEST(PlainPass, OnlyComputedBarsAreValidWhenTheCloseIsShorterThanTheSpan) {
  reset_fake_solver();
  TestChart chart(100);
  for (int s = 0; s < orva_test::kSeriesCount; ++s) chart.set_range(orva_test::Series(s), 0, 49);
  chart.set_span(0, 99);
  const Outcome o = run_plain(chart);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.first, 0);
  EXPECT_EQ(o.last, 49);
  for (int i = 50; i < 100; ++i) ASSERT_EQ(chart.result_value(i), kUntouched) << i;
}

// Outputs of one calculation on 100 bars (F 1): the default except at the given positions.
void set_outputs(FakeSolver& fake, std::map<int, double> at) {
  // Captures the map by value, because the function is called after set_outputs() has returned.
  fake.output = [at](int len, int position) {
    auto it = at.find(position);
    return it != at.end() ? it->second : output_value(len, position);
  };
}

// With F 1, output 41 belongs to bar 40, so the valid range starts at 41. The last large value
// decides: with bars 10 and 40 large, the good bars 11 to 39 are dropped as well. The threshold
// itself counts as large. A large value at bar 98 would leave only bar 99, and that is already an
// error.
TEST(PlainPass, LargeValuesMoveTheStartOfTheRangePastThemselves) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::map<int, double> outputs;  // output position -> value (bar = position - 1)
    int result, first, last;
  } cases[] = {
      {"5e37 at bar 40", {{41, 5e37}}, 0, 41, 99},
      {"-5e37 at bar 40", {{41, -5e37}}, 0, 41, 99},
      {"exactly a tenth of the float maximum", {{41, 3.4028234663852886e37}}, 0, 41, 99},
      {"just below a tenth of the float maximum", {{41, 3.4028234e37}}, 0, 0, 99},
      {"large at bars 10 and 40", {{11, 1e38}, {41, 1e38}}, 0, 41, 99},
      {"not a number at bar 10", {{11, nan}}, 0, 11, 99},
      {"infinity at bar 10", {{11, inf}}, 0, 11, 99},
      {"large at bar rL - 1", {{99, 5e37}}, 1, 0, -1},
      {"large at bar rL", {{100, 5e37}}, 1, 0, -1},
  };
  for (const Case& c : cases) {
    FakeSolver& fake = reset_fake_solver();
    set_outputs(fake, c.outputs);
    TestChart chart(100);
    const Outcome o = run_plain(chart, "Big");
    EXPECT_EQ(o.result, c.result) << c.what;
    EXPECT_EQ(o.first, c.first) << c.what;
    EXPECT_EQ(o.last, c.last) << c.what;
    EXPECT_EQ(o.error, c.result ? "Big: Results out of bounds!" : "") << c.what;
  }
}

// Values are stored clamped even at bars outside the valid range. Outputs 1 to 6 land in bars 0 to
// 5, and not-a-number becomes the lowest float.
TEST(PlainPass, ValuesAreClampedIntoTheFloatRange) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  FakeSolver& fake = reset_fake_solver();
  set_outputs(fake, {{1, nan}, {2, inf}, {3, -1e300}, {4, 1e-45}, {5, -1e-45}, {6, 0.0}});
  TestChart chart(100);
  ASSERT_EQ(run_plain(chart).result, 0);
  EXPECT_EQ(chart.result_value(0), -kFloatMax);
  EXPECT_EQ(chart.result_value(1), kFloatMax);
  EXPECT_EQ(chart.result_value(2), -kFloatMax);
  EXPECT_EQ(chart.result_value(3), std::numeric_limits<float>::min());
  EXPECT_EQ(chart.result_value(4), -std::numeric_limits<float>::min());
  EXPECT_EQ(chart.result_value(5), 0.0f);
  // Tiny values and zero do not move the start; only the first three outputs do.
  EXPECT_EQ(chart.result_info().first_valid, 3);  // the bars with huge values are left out
}

// The output is an ordinary value, so the position of the span alone causes the error; the one-bar
// span at index 7 in the table above succeeds.
TEST(PlainPass, AOneBarSpanAtIndexZeroIsOutOfBounds) {
  reset_fake_solver();
  TestChart chart(10);
  chart.set_span(0, 0);
  const Outcome o = run_plain(chart, "Naive");
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.error, "Naive: Results out of bounds!");
  EXPECT_EQ(o.first, 0);
  EXPECT_EQ(o.last, -1);
}

TEST(PlainPass, BarsBeforeTheFirstOutputAreLeftOut) {
  // A negative minimum forecast length: output positions F + j below 0 do not exist.
  FakeSolver& fake = reset_fake_solver();
  // Bar i takes output i - 2, so bars 0 and 1 have no source. The 20 - 2 = 18 outputs, positions 0
  // to 17, fill bars 2 to 19.
  fake.min_forecast_len = -2;
  TestChart chart(20);
  const Outcome o = run_plain(chart);
  ASSERT_EQ(fake.calculations.size(), 1u);
  EXPECT_EQ(fake.calculations[0].forecast_len, -2);
  EXPECT_EQ(o.result, 0) << o.error;
  EXPECT_EQ(o.first, 2);
  EXPECT_EQ(o.last, 19);
  EXPECT_EQ(chart.result_value(0), kUntouched);
  EXPECT_EQ(chart.result_value(1), kUntouched);
  EXPECT_EQ(chart.result_value(2), static_cast<float>(output_value(20, 0)));
  EXPECT_EQ(chart.result_value(19), static_cast<float>(output_value(20, 17)));
}

TEST(PlainPass, AForecastLengthBeyondTheInputStillReadsOnlyTheBuffer) {
  FakeSolver& fake = reset_fake_solver();
  // Bars 0 to 19 would need outputs -50 to -31, none of which exist, so no bar remains and the
  // call must report an error without reading before the buffer.
  fake.min_forecast_len = -50;
  TestChart chart(20);
  const Outcome o = run_plain(chart, "T");
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.error, "T: Results out of bounds!");
}

}  // namespace
