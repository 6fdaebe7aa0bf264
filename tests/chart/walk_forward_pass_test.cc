// The walk-forward pass: one calculation per bar on the bars before it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/chart/indicator_outcome.h"

namespace {

using orva_test::FakeSolver;
using orva_test::kUntouched;
using orva_test::Outcome;
using orva_test::output_value;
using orva_test::reset_fake_solver;
using orva_test::run_walk_forward;
using orva_test::TestChart;

// Input lengths in the order the calculations were recorded, so comparing the list also catches
// repeated, skipped or reordered bars.
std::vector<int> prefix_lengths(const FakeSolver& fake) {
  std::vector<int> out;
  for (const auto& c : fake.calculations) out.push_back(c.input_len);
  return out;
}

// With L valid bars, the prefixes run from the larger of the minimum input length and L / 2,
// rounded down, to L - 1. The valid range starts after the last failed bar, because it must have
// no gap: with bar 7 of 10 failing, bars 5 and 6 are computed but only 8 and 9 are valid. A single
// remaining bar is not enough and gives result 1 with the range 0 to -1.
TEST(WalkForwardPass, PrefixLengthsRangesAndFailedBars) {
  struct Case {
    const char* what;
    int bars, min_input_len;
    std::set<int> failing;  // prefix lengths whose calculation fails
    std::vector<int> prefixes;
    int result, first, last;
    const char* error;
  } cases[] = {
      {"L = R = 10, minimum 3", 10, 3, {}, {5, 6, 7, 8, 9}, 0, 5, 9, ""},
      {"bar 7 fails", 10, 3, {7}, {5, 6, 7, 8, 9}, 0, 8, 9, ""},
      {"bar 8 fails: one bar left is out of bounds",
       10,
       3,
       {8},
       {5, 6, 7, 8, 9},
       1,
       0,
       -1,
       "W: Results out of bounds!"},
      {"only bar 9 fails", 10, 3, {9}, {5, 6, 7, 8, 9}, 1, 0, -1, "W: Results out of bounds!"},
      {"every bar fails",
       10,
       3,
       {5, 6, 7, 8, 9},
       {5, 6, 7, 8, 9},
       1,
       0,
       -1,
       "W: Results out of bounds!"},
      {"minimum 8", 10, 8, {}, {8, 9}, 0, 8, 9, ""},
      {"odd length: half rounds down", 11, 1, {}, {5, 6, 7, 8, 9, 10}, 0, 5, 10, ""},
      {"minimum equal to the length: no calculation",
       10,
       10,
       {},
       {},
       1,
       0,
       -1,
       "W: Results out of bounds!"},
  };
  for (const Case& c : cases) {
    // The prefix check compares the whole list of recorded calculations, so every case has to
    // start from a reset fake.
    FakeSolver& fake = reset_fake_solver();
    fake.min_input_len = c.min_input_len;
    std::set<int> failing = c.failing;
    // The fake is told the input length, which here equals the bar number because the range starts
    // at bar 0.
    fake.result = [failing](int len) { return failing.count(len) ? 0 : 1; };
    TestChart chart(c.bars);
    const Outcome o = run_walk_forward(chart, "W");
    EXPECT_EQ(prefix_lengths(fake), c.prefixes) << c.what;
    EXPECT_EQ(o.result, c.result) << c.what;
    EXPECT_EQ(o.first, c.first) << c.what;
    EXPECT_EQ(o.last, c.last) << c.what;
    EXPECT_EQ(o.error, c.error) << c.what;
    for (int i = 0; i < c.bars; ++i) {
      // Storing is separate from validity: a bar whose calculation succeeded keeps its value even
      // when it lies before the valid range or the whole call returns 1. When bar 8 fails, bars 5,
      // 6, 7 and 9 still hold values.
      const bool stored = !c.prefixes.empty() && i >= c.prefixes.front() &&
                          i <= c.prefixes.back() && !failing.count(i);
      if (!stored) {
        ASSERT_EQ(chart.result_value(i), kUntouched) << c.what << ": bar " << i;
      } else {
        // Bar i: the last output value (position i + F - 1) of the calculation on i bars.
        ASSERT_EQ(chart.result_value(i), static_cast<float>(output_value(i, i)))
            << c.what << ": bar " << i;
      }
    }
  }
}

// Starting the ranges at bar 2 tells prefix length and chart index apart. Bars 2 to 11 are ten
// values, so the prefixes are 5 to 9 and their results land on bars 7 to 11.
TEST(WalkForwardPass, EachCalculationSeesTheFirstIBarsOfEverySeries) {
  FakeSolver& fake = reset_fake_solver();
  // The chart offers seven series, but a solver that takes at most three gets the first three in
  // the enum's order.
  fake.max_num_inputs = 3;
  fake.min_forecast_len = 2;
  TestChart chart(12);
  for (int s = 0; s < orva_test::kSeriesCount; ++s) chart.set_range(orva_test::Series(s), 2, 11);
  chart.set_span(2, 11);
  const Outcome o = run_walk_forward(chart);
  ASSERT_EQ(o.result, 0) << o.error;
  ASSERT_EQ(prefix_lengths(fake), (std::vector<int>{5, 6, 7, 8, 9}));
  const orva_test::Series order[] = {orva_test::kClose, orva_test::kOpen, orva_test::kHigh};
  for (const auto& c : fake.calculations) {
    const int i = c.input_len;
    EXPECT_EQ(c.num_inputs, 3);
    EXPECT_EQ(c.num_outputs, 1);
    EXPECT_EQ(c.forecast_len, 2);
    EXPECT_EQ(c.names, "Close\nOpen\nHigh");
    EXPECT_FALSE(c.date_time_given);
    EXPECT_FALSE(c.model_buffer_given);
    EXPECT_FALSE(c.model_param_given);
    ASSERT_EQ(c.inputs.size(), 3u * i);
    // Inputs lie series after series, each i values long. For prefix 5, the Open values start at
    // position 5 with 2002, the value of bar 2.
    for (int s = 0; s < 3; ++s)
      for (int k = 0; k < i; ++k)
        ASSERT_EQ(c.inputs[s * i + k], orva_test::series_value(order[s], 2 + k))
            << "prefix " << i << " series " << s << " value " << k;
    // One output holds the i input positions plus two forecast steps, and all of them go in as
    // positive infinity, so no known values reach the solver.
    ASSERT_EQ(c.outputs_in.size(), static_cast<size_t>(i + 2));
    for (double v : c.outputs_in) ASSERT_TRUE(std::isinf(v) && v > 0) << "prefix " << i;
  }
  // Result index rF + i shows the last output (position i + F - 1) of the calculation on i bars.
  EXPECT_EQ(o.first, 7);
  EXPECT_EQ(o.last, 11);
  for (int i = 5; i <= 9; ++i)
    EXPECT_EQ(chart.result_value(2 + i), static_cast<float>(output_value(i, i + 1)));
}

// Bar 6 alone gets an unusual value, so the first valid bar shows how it was judged: 5 means it
// was kept, 7 means it was left out and took bar 5 with it. A value left out is still stored, in
// its clamped form.
TEST(WalkForwardPass, ThresholdIsTheFloatMaximum) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    double value;  // the last output of the calculation for bar 6
    float stored;
    int first;
  } cases[] = {
      {"5e37 is kept", 5e37, 5e37f, 5},
      {"3.4e38 is kept", 3.4e38, 3.4e38f, 5},
      {"1e39 is clamped and left out", 1e39, std::numeric_limits<float>::max(), 7},
      {"-1e39 is clamped and left out", -1e39, -std::numeric_limits<float>::max(), 7},
      {"not a number is left out", nan, -std::numeric_limits<float>::max(), 7},
      {"1e-45 becomes the smallest normal float", 1e-45, std::numeric_limits<float>::min(), 5},
  };
  for (const Case& c : cases) {
    FakeSolver& fake = reset_fake_solver();
    fake.min_input_len = 3;
    const double value = c.value;
    // With one forecast step, the last output of the calculation on 6 bars is at position 6, so
    // only the value shown at bar 6 is replaced.
    fake.output = [value](int len, int position) {
      return len == 6 && position == 6 ? value : output_value(len, position);
    };
    TestChart chart(10);
    const Outcome o = run_walk_forward(chart);
    EXPECT_EQ(o.result, 0) << c.what;
    EXPECT_EQ(o.first, c.first) << c.what;
    EXPECT_EQ(o.last, 9) << c.what;
    EXPECT_EQ(chart.result_value(6), c.stored) << c.what;
  }
}

// The span has 20 bars but the inputs only 10, so the prefixes are 5 to 9. The valid range must
// end at bar 9, since nothing is computed for the rest of the span.
TEST(WalkForwardPass, OnlyComputedBarsAreValidWhenTheCloseIsShorterThanTheSpan) {
  reset_fake_solver().min_input_len = 3;
  TestChart chart(20);
  for (int s = 0; s < orva_test::kSeriesCount; ++s) chart.set_range(orva_test::Series(s), 0, 9);
  chart.set_span(0, 19);
  const Outcome o = run_walk_forward(chart);
  EXPECT_EQ(o.result, 0) << o.error;
  EXPECT_EQ(o.first, 5);
  EXPECT_EQ(o.last, 9);
  for (int i = 10; i < 20; ++i) ASSERT_EQ(chart.result_value(i), kUntouched) << i;
}

TEST(WalkForwardPass, AnEmptyPrefixWithoutForecastStepsHasNoOutputToShow) {
  // Minimum input length 0 and F 0: the calculation for bar 0 has no last output value.
  FakeSolver& fake = reset_fake_solver();
  fake.min_input_len = 0;
  fake.min_forecast_len = 0;
  // Half of one bar rounds down to 0, so the empty prefix is the only calculation. Its last output
  // would be at position 0 + 0 - 1 = -1, so nothing is stored even though the calculation ran.
  TestChart chart(1);
  const Outcome o = run_walk_forward(chart, "F");
  EXPECT_EQ(prefix_lengths(fake), std::vector<int>{0});
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.error, "F: Results out of bounds!");
  EXPECT_EQ(chart.result_value(0), kUntouched);
}

// Without forecast steps the last output is at position i - 1, the prefix's own last value. Eight
// bars give prefixes 4 to 7, so bar 4 shows position 3.
TEST(WalkForwardPass, AFilterShowsTheLastSmoothedValueOfThePrefix) {
  FakeSolver& fake = reset_fake_solver();
  fake.min_forecast_len = 0;
  TestChart chart(8);
  const Outcome o = run_walk_forward(chart);
  EXPECT_EQ(o.result, 0) << o.error;
  EXPECT_EQ(o.first, 4);
  for (int i = 4; i < 8; ++i)
    EXPECT_EQ(chart.result_value(i), static_cast<float>(output_value(i, i - 1))) << i;
}

}  // namespace
