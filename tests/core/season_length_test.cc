// The automatic season length: the stamp encodings and spacings it reads, the season it finds in
// data without stamps, and the seasonal solvers that use it through "period = auto".
#include "core/numeric/season_length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "core/fixtures/r_reference.h"

namespace {

using orva::choose_season_length;
using orva::SeasonChoice;

// YYYYMMDD of a day counted from 1970-01-01.
double calendar_date(long long z) {
  // Counting days from 1 March of year 0 puts the leap day at the end of each counted year, so one
  // formula covers the month lengths. For 2024-01-01, z goes from 19723 to 739191.
  z += 719468;
  // Integer division truncates towards zero, so a negative z is lowered by 146096 first to round
  // down; without it doe would be negative. The example gives era 5 and doe 8706.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Leap days are taken out before dividing by 365: (8706 - 5 + 0 - 0) / 365 gives year 23 of the
  // era.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and five months from March hold 153 days. Day 306 gives mp = 10,
  // then d = 1 and m = 1.
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the next calendar year, hence the added 1: 23 + 2000 + 1 =
  // 2024.
  const long long y = yoe + era * 400 + (m <= 2);
  return static_cast<double>(y * 10000 + m * 100 + d);
}

constexpr long long kMonday = 19723;  // 2024-01-01, a Monday, in days since 1970

// Stamps of the days from kMonday on, weekends left out when trading.
std::vector<long long> days(int n, bool trading) {
  std::vector<long long> d;
  // The number of stamps collected ends the loop, not the number of days passed, so n stamps come
  // back even when weekends are skipped.
  for (long long day = kMonday; static_cast<int>(d.size()) < n; ++day) {
    // Offsets 5 and 6 are Saturday and Sunday only because kMonday is a Monday; another starting
    // weekday would drop the wrong days.
    if (trading && (day - kMonday) % 7 >= 5) continue;
    d.push_back(day);
  }
  return d;
}

std::vector<double> spreadsheet(const std::vector<long long>& d) {
  std::vector<double> s;
  for (long long day : d) s.push_back(day + 25569.0);  // 1899-12-30 is day 0
  return s;
}

std::vector<double> calendar(const std::vector<long long>& d) {
  std::vector<double> s;
  for (long long day : d) s.push_back(calendar_date(day));
  return s;
}

std::vector<double> ramp(int n, double start, double step) {
  std::vector<double> s;
  for (int i = 0; i < n; ++i) s.push_back(start + i * step);
  return s;
}

// Hourly bars of the trading hours 9:00 to 15:00 (7 a day), as YYYYMMDDHHMMSS.
std::vector<double> trading_hours(int n) {
  std::vector<double> s;
  // Asking for n days gives more than enough hours, and the inner condition stops at n stamps. For
  // n = 120 that is 17 full days and one bar of the 18th.
  for (long long day : days(n, true)) {
    for (int h = 9; h <= 15 && static_cast<int>(s.size()) < n; ++h) {
      // The first stamp is 20240101 * 1e6 + 9 * 1e4 = 20240101090000, below 2^53 and so exact in a
      // double.
      s.push_back(calendar_date(day) * 1e6 + h * 1e4);
    }
  }
  return s;
}

std::vector<double> first_of_months(int n, int step_months) {
  std::vector<double> s;
  for (int i = 0; i < n; ++i) {
    const int months = i * step_months;
    // Whole years are carried out of the month count: months = 13 gives year 2001, month 2, so
    // 20010201.
    s.push_back((2000 + months / 12) * 10000.0 + (months % 12 + 1) * 100 + 1);
  }
  return s;
}

TEST(SeasonLengthTest, StampEncodingsAndSpacings) {
  const int n = 120;
  struct Case {
    const char* what;
    std::vector<double> stamps;
    int period;
    const char* reason;
  } cases[] = {
      {"hourly day numbers", ramp(n, 45000.0, 1.0 / 24), 24, "hourly time stamps, 24 a day"},
      {"hourly seconds", ramp(n, 1.7e9, 3600), 24, "hourly time stamps, 24 a day"},
      {"half-hourly milliseconds", ramp(n, 1.7e12, 1.8e6), 48, "30 minutes apart, 48 a day"},
      {"trading hours, date and time", trading_hours(n), 7, "hourly time stamps, 7 a day"},
      {"daily day numbers", spreadsheet(days(n, false)), 7, "daily time stamps, 7 a week"},
      {"trading days, day numbers", spreadsheet(days(n, true)), 5, "without weekends"},
      {"trading days, dates", calendar(days(n, true)), 5, "without weekends"},
      {"daily seconds", ramp(n, 1.7e9, 86400), 7, "daily time stamps, 7 a week"},
      {"weekly milliseconds", ramp(n, 1.7e12, 7 * 86400e3), 52, "weekly"},
      {"monthly dates", first_of_months(n, 1), 12, "monthly"},
      {"quarterly dates", first_of_months(n, 3), 4, "quarterly"},
      {"yearly dates", first_of_months(n, 12), 1, "yearly time stamps: no season"},
  };
  // Constant values hold no season of their own, so the period expected in each case has to come
  // from the stamps.
  const std::vector<double> flat(n, 1.0);
  for (const Case& c : cases) {
    // The call below gets a bare pointer and the length n, so a shorter stamp vector must stop the
    // test here.
    ASSERT_EQ(c.stamps.size(), static_cast<size_t>(n)) << c.what;
    const SeasonChoice s = choose_season_length(flat.data(), n, c.stamps.data());
    EXPECT_EQ(s.period, c.period) << c.what << ": " << s.reason;
    EXPECT_NE(s.reason.find(c.reason), std::string::npos) << c.what << ": " << s.reason;
  }
}

TEST(SeasonLengthTest, UnusableStampsLeaveTheChoiceToTheData) {
  // A season of 4 in the values; stamps that cannot be read must not hide it.
  const double pattern[] = {5, -3, 1, -4};
  std::vector<double> y;
  for (int t = 0; t < 80; ++t) y.push_back(pattern[t % 4] + 0.1 * std::sin(t));
  std::vector<double> decreasing = ramp(80, 45000.0, -1.0);
  std::vector<double> with_gap = ramp(80, 45000.0, 1.0);
  with_gap[10] = orva_test::kInf;
  std::vector<double> odd_step = ramp(80, 45000.0, 3.0);  // every third day: no rule
  const std::vector<double>* stamps[] = {nullptr, &decreasing, &with_gap, &odd_step};
  for (const std::vector<double>* s : stamps) {
    // The null entry stands for a call without stamps; it must end in the same choice as the three
    // unusable stamp series.
    const SeasonChoice c = choose_season_length(y.data(), 80, s ? s->data() : nullptr);
    EXPECT_EQ(c.period, 4) << c.reason;
    EXPECT_NE(c.reason.find("autocorrelation"), std::string::npos) << c.reason;
  }
}

// A weekly pattern on a slowly wandering level, with noise.
std::vector<double> weekly_series(int n, unsigned seed) {
  const double week[] = {10, 12, 11, 13, 15, 4, 2};
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> y;
  double level = 100.0;
  for (int t = 0; t < n; ++t) {
    // The level step draws from the generator before the noise of the value, in separate
    // statements, so the order of draws is fixed. A seed repeats its series only with the same
    // standard library, as the algorithm of std::normal_distribution is left to the
    // implementation.
    level += 0.3 * noise(rng);
    y.push_back(level + week[t % 7] + noise(rng));
  }
  return y;
}

TEST(SeasonLengthTest, WeeklySeasonOnDailyStampsChoosesSeven) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const std::vector<double> y = weekly_series(140, seed);
    const std::vector<double> stamps = spreadsheet(days(140, false));
    EXPECT_EQ(choose_season_length(y.data(), 140, stamps.data()).period, 7) << seed;
    // The data alone tell the same, not a multiple of the week.
    const SeasonChoice c = choose_season_length(y.data(), 140, nullptr);
    EXPECT_EQ(c.period, 7) << seed << ": " << c.reason;
  }
}

// A random walk is strongly correlated with its own recent past without repeating, so high
// autocorrelation alone must not count as a season. Twenty seeds guard against one lucky path.
TEST(SeasonLengthTest, RandomWalkHasNoSeason) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0, 1.0);
    std::vector<double> y = {0.0};
    for (int t = 1; t < 500; ++t) y.push_back(y.back() + step(rng));
    const SeasonChoice c = choose_season_length(y.data(), 500, nullptr);
    EXPECT_EQ(c.period, 1) << seed << ": " << c.reason;
  }
}

TEST(SeasonLengthTest, AirlinePassengersHaveAYearlySeason) {
  const std::vector<double>& y = r_reference::kAirPassengers;
  const SeasonChoice c = choose_season_length(y.data(), static_cast<int>(y.size()), nullptr);
  EXPECT_EQ(c.period, 12) << c.reason;
}

class SeasonalSolverTest : public ::testing::Test {
 protected:
  // A failed assertion here makes GoogleTest skip the test body, but TearDown still runs.
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

// The line of "key = ..." in a model text, or empty.
std::string line_of(const std::string& text, const std::string& key) {
  // The leading newline ties the key to the start of a line, so "season" would not match inside
  // "out1.season". It also means that a key on the very first line is not found.
  const size_t at = text.find("\n" + key + " = ");
  if (at == std::string::npos) return {};
  // Without a closing newline, find returns npos and the length becomes huge; substr then cuts it
  // at the end of the text.
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST_F(SeasonalSolverTest, AutoSeasonFromStampsIsFittedNamedAndKeptByUpdate) {
  const int n = 140, h = 7;
  for (const char* solver : {"Seasonal Naive", "Holt-Winters Additive", "Theta"}) {
    orva_test::Call c(solver, weekly_series(n, 3), h);
    c.stamps = spreadsheet(days(n, false));
    // The h forecast rows get kInf as their stamp, so the season has to be read from the n known
    // rows alone.
    c.stamps.resize(n + h, orva_test::kInf);
    ASSERT_EQ(c.calculate(), 1) << solver;
    const std::string text = c.param_text();
    EXPECT_NE(text.find("period = auto\n"), std::string::npos) << text;
    EXPECT_EQ(orva_test::param_number(text, "out1.period"), 7) << text;
    EXPECT_NE(line_of(text, "out1.season").find("7, daily time stamps, 7 a week"),
              std::string::npos)
        << text;
    // An update without stamps keeps the fitted season and gives the same numbers.
    const std::vector<double> values = c.outputs;
    // With the stamps gone, the season can no longer be read from them, so the 7 checked below has
    // to come from the fitted model text or the data.
    c.stamps.clear();
    c.reset_outputs();
    ASSERT_EQ(c.update(), 1) << solver;
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(c.outputs[i], values[i], 1e-9) << i;
    EXPECT_EQ(orva_test::param_number(c.param_text(), "out1.period"), 7);
  }
}

TEST_F(SeasonalSolverTest, ForcedPeriodWinsOverTheStamps) {
  orva_test::Call c("Seasonal Naive", weekly_series(60, 4), 3);
  // There are 63 stamps for 60 values and 3 forecast rows. Daily stamps would give 7, so a result
  // of 3 shows that the setting was used.
  c.stamps = spreadsheet(days(63, false));
  c.set_param_text("period = 3\n");
  ASSERT_EQ(c.calculate(), 1);
  EXPECT_EQ(orva_test::param_number(c.param_text(), "out1.period"), 3);
  EXPECT_NE(line_of(c.param_text(), "out1.season").find("3, set by the period setting"),
            std::string::npos)
      << c.param_text();
}

}  // namespace
