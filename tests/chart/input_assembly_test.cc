/*
 * Checks how assemble_inputs() gathers chart series into one matrix of doubles with a matching
 * list of names. A series is taken when its valid range equals the close range and it has values,
 * in a fixed order that begins with the close, until the limit is reached. Tests compare the rows
 * with series_value(), which gives the chart's value for a series and bar.
 */
#include "chart/input_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/chart/test_chart.h"

namespace {

using orva::chart::assemble_inputs;
using orva::chart::AssembledInputs;
using orva_test::Series;
using orva_test::series_value;
using orva_test::TestChart;

struct Range {
  int first;
  int last;
};

// A chart of 110 bars whose close is valid at 0 .. 99, with the other ranges as given.
struct Case {
  const char* what;
  // Starts with open because the test itself sets the close; the order must match the Series
  // values after kClose.
  Range ranges[6];  // open, high, low, volume, open interest, indicator
  int limit;
  // In matrix order, so both the choice of series and their rows are checked.
  std::vector<Series> expected;
  const char* names;
};

TEST(InputAssembly, SeriesOfTheCloseRangeInTableOrderUpToTheLimit) {
  // Only `same` matches the close range. A wider range is refused too, although it covers all the
  // bars needed.
  const Range same{0, 99}, later{1, 99}, shorter{0, 98}, none{0, -1}, wider{0, 109};
  const Case cases[] = {
      {"low starts later, OI and indicator empty, four accepted",
       {same, same, later, same, none, none},
       4,
       {orva_test::kClose, orva_test::kOpen, orva_test::kHigh, orva_test::kVolume},
       "Close\nOpen\nHigh\nVolume"},
      {"one accepted: close only",
       {same, same, same, same, same, same},
       1,
       {orva_test::kClose},
       "Close"},
      {"all seven",
       {same, same, same, same, same, same},
       7,
       {orva_test::kClose, orva_test::kOpen, orva_test::kHigh, orva_test::kLow, orva_test::kVolume,
        orva_test::kOpenInterest, orva_test::kIndicator},
       "Close\nOpen\nHigh\nLow\nVolume\nOI\nInd"},
      {"a limit above seven",
       {same, same, same, same, same, same},
       64,
       {orva_test::kClose, orva_test::kOpen, orva_test::kHigh, orva_test::kLow, orva_test::kVolume,
        orva_test::kOpenInterest, orva_test::kIndicator},
       "Close\nOpen\nHigh\nLow\nVolume\nOI\nInd"},
      {"shorter and wider ranges are left out",
       {shorter, wider, same, none, same, later},
       7,
       {orva_test::kClose, orva_test::kLow, orva_test::kOpenInterest},
       "Close\nLow\nOI"},
      {"a limit below one includes nothing", {same, same, same, same, same, same}, 0, {}, ""},
      {"a negative limit includes nothing", {same, same, same, same, same, same}, -3, {}, ""},
  };
  for (const Case& c : cases) {
    TestChart chart(110);
    chart.set_range(orva_test::kClose, 0, 99);
    // The + 1 skips the close, so ranges[0] goes to the open.
    for (int s = 0; s < 6; ++s) chart.set_range(Series(s + 1), c.ranges[s].first, c.ranges[s].last);
    const AssembledInputs in = assemble_inputs(*chart.data(), 0, 99, c.limit);
    EXPECT_EQ(in.count, static_cast<int>(c.expected.size())) << c.what;
    EXPECT_EQ(in.names, c.names) << c.what;
    // The size depends on the number of bars and not on how many series were taken: 800 here, even
    // when none is included.
    EXPECT_EQ(in.matrix.size(), 7u * 100 + 100) << c.what;
    for (size_t s = 0; s < c.expected.size(); ++s)
      for (int k = 0; k < 100; ++k)
        ASSERT_EQ(in.matrix[s * 100 + k], series_value(c.expected[s], k))
            << c.what << ": series " << s << " value " << k;
  }
}

TEST(InputAssembly, ValuesComeFromTheCloseRangeOfTheSourceArrays) {
  TestChart chart(30);
  for (int s = 0; s < orva_test::kSeriesCount; ++s) chart.set_range(Series(s), 10, 19);
  // Bar 12 is offset 2 of the range 10 to 19, and high is the third row, so the value lands at 20
  // + 2.
  chart.series(orva_test::kHigh).values[12] = 0.1f;  // widened as the float it is
  const AssembledInputs in = assemble_inputs(*chart.data(), 10, 19, 3);
  ASSERT_EQ(in.count, 3);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(in.matrix[k], series_value(orva_test::kClose, 10 + k));
    EXPECT_EQ(in.matrix[10 + k], series_value(orva_test::kOpen, 10 + k));
  }
  // 0.1f widened to double differs from the double 0.1, so a detour through decimal text would
  // fail here.
  EXPECT_EQ(in.matrix[20 + 2], static_cast<double>(0.1f));
  EXPECT_EQ(in.matrix.size(), 7u * 10 + 100);
}

// The skipped open does not use up the limit of 2: high moves up into the second row.
TEST(InputAssembly, ASeriesWithoutValuesIsLeftOut) {
  TestChart chart(5);
  chart.series(orva_test::kOpen).values = nullptr;
  const AssembledInputs in = assemble_inputs(*chart.data(), 0, 4, 2);
  EXPECT_EQ(in.names, "Close\nHigh");
  EXPECT_EQ(in.count, 2);
}

}  // namespace
