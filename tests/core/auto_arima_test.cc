// The Auto ARIMA solver through the NX exports: the model it chooses on series of known structure,
// the named model in the parameter text and the report, update against calculate, long series
// and parameters that must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/core_test_support.h"
#include "tests/core/fixtures/r_reference.h"

namespace {

using orva_test::Call;
using orva_test::param_number;
using orva_test::param_numbers;

// Runs the solver through its exported calls only: a test loads a series and optional settings
// into a Call, runs calculate or update, and reads the chosen model back from the "out1." lines of
// the parameter text. That text is also the hand-over between the two: what calculate writes,
// update takes as its input. The fixture opens the solvers before each test and closes them
// afterwards. The synthetic series are drawn from fixed seeds, so the model choice that a test
// expects is repeatable.
constexpr const char* kSolver = "Auto ARIMA";

// Reproducible standard normal draws (a 64-bit linear congruential generator, Box-Muller).
class Normal {
 public:
  explicit Normal(uint64_t seed) : state_(seed) {}
  // Uses two uniforms per normal and drops the sine partner. They are separate declarators so that
  // u1 takes the earlier state; as arguments of one call their order would be unspecified and the
  // series could differ between compilers.
  double operator()() {
    const double u1 = uniform(), u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
  }

 private:
  // The unsigned state wraps modulo 2^64, which is well defined. The shift keeps the top 53 bits,
  // as many as a double holds, and the added half makes the smallest result 2^-54 instead of 0, so
  // the logarithm taken of it stays finite.
  double uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  uint64_t state_;
};

// x_t = mean + phi (x_(t-1) - mean) + e_t + theta e_(t-1).
std::vector<double> arma11(int n, double phi, double theta, double mean, uint64_t seed) {
  Normal e(seed);
  std::vector<double> x(n);
  double prev = 0.0, prev_e = 0.0;
  // The first 100 steps are discarded so that the start from zero fades out: with phi = 0.7 its
  // weight has fallen to 0.7^100, about 3e-16. The recursion works on deviations; the mean is
  // added only on storing.
  for (int t = 0; t < n + 100; ++t) {
    const double shock = e();
    const double v = phi * prev + shock + theta * prev_e;
    prev = v;
    prev_e = shock;
    if (t >= 100) x[t - 100] = mean + v;
  }
  return x;
}

// Returns the rest of the line after "out1.name = ", or an empty string if there is no such key.
// On a last line without a newline, end is npos, the count becomes huge and substr cuts it at the
// end of the text.
std::string note(const std::string& text, const std::string& name) {
  const std::string key = "out1." + name + " = ";
  size_t at = text.find(key);
  if (at == std::string::npos) return "";
  size_t end = text.find('\n', at);
  return text.substr(at + key.size(), end - at - key.size());
}

std::string model_line(const std::string& text) { return note(text, "model"); }

class AutoArimaTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs against solvers that did
  // not open.
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

TEST_F(AutoArimaTest, RandomWalkIsDifferencedOnceWithoutSeason) {
  Normal e(7);
  std::vector<double> y(600);
  double level = 100.0;
  for (double& v : y) v = level += e();
  Call c(kSolver, y, 10);
  ASSERT_EQ(c.calculate(), 1);
  const std::vector<double> order = param_numbers(c.param_text(), "out1.order");
  // The order is p d q P D Q m; the size is asserted first because the lines below index up to 6.
  ASSERT_EQ(order.size(), 7u);
  EXPECT_EQ(order[1], 1);  // d
  EXPECT_EQ(order[3], 0);  // P
  EXPECT_EQ(order[4], 0);  // D
  EXPECT_EQ(order[5], 0);  // Q
  EXPECT_EQ(order[6], 1);  // no season
  EXPECT_EQ(model_line(c.param_text()).find('['), std::string::npos) << c.param_text();
  // rfind from position 0 can match only at the start, so this tests for the prefix "none" and
  // leaves the reason after it free.
  EXPECT_EQ(note(c.param_text(), "season").rfind("none", 0), 0u) << c.param_text();
  // A random walk's forecast variance grows about linearly with the horizon.
  const double v1 = c.variance(0, 600), v10 = c.variance(0, 609);
  // A pure random walk gives exactly 10 here, ten steps of variance against one. The wide band
  // leaves room for small extra ARMA terms, yet a stationary model, whose variance levels off,
  // would normally fall below it.
  EXPECT_GT(v10 / v1, 5.0);
  EXPECT_LT(v10 / v1, 20.0);
}

TEST_F(AutoArimaTest, KnownArmaSeriesRecoverTheirOrdersAndCoefficients) {
  struct Case {
    double phi, theta;
    const char* model;
  } cases[] = {
      {0.6, 0.0, "ARIMA(1,0,0) with non-zero mean"},
      {0.0, 0.5, "ARIMA(0,0,1) with non-zero mean"},
      {0.7, -0.4, "ARIMA(1,0,1) with non-zero mean"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.model);
    Call c(kSolver, arma11(3000, k.phi, k.theta, 10.0, 42), 5);
    // The differencing choice is the random walk's test: KPSS rejects some stationary series
    // at its size (R's ndiffs differences this AR(1) one too).
    c.set_param_text("difference = 0\n");
    ASSERT_EQ(c.calculate(), 1);
    const std::string text = c.param_text();
    EXPECT_EQ(model_line(text), k.model) << text;
    // A coefficient is read only if the expected model has that term, as at(0) throws on an empty
    // list. For phi = 0.6 and 3000 points the standard error is about sqrt(0.64 / 3000) = 0.015,
    // so 0.06 is four of them.
    if (k.phi != 0.0) {
      EXPECT_NEAR(param_numbers(text, "out1.ar").at(0), k.phi, 0.06);
    }
    if (k.theta != 0.0) {
      EXPECT_NEAR(param_numbers(text, "out1.ma").at(0), k.theta, 0.06);
    }
    EXPECT_NEAR(param_number(text, "out1.mean"), 10.0, 0.3);
    EXPECT_NEAR(param_number(text, "out1.sigma2"), 1.0, 0.1);
  }
}

TEST_F(AutoArimaTest, ChosenModelIsNamedInTextAndReport) {
  Call c(kSolver, r_reference::kAirPassengers, 12);
  c.set_param_text("period = 12\n");
  ASSERT_EQ(c.calculate(), 1);
  const std::string text = c.param_text();
  // R's auto.arima chooses the same model for this series.
  EXPECT_EQ(model_line(text), "ARIMA(2,1,1)(0,1,0)[12]") << text;
  EXPECT_EQ(param_numbers(text, "out1.order"), (std::vector<double>{2, 1, 1, 0, 1, 0, 12}));
  EXPECT_EQ(param_numbers(text, "out1.ar").size(), 2u);
  EXPECT_EQ(param_numbers(text, "out1.ma").size(), 1u);
  std::vector<char> report(65536);
  // The text length passed includes the terminating zero, hence the + 1.
  ASSERT_EQ(NXSolverModelReport(kSolver, static_cast<int>(report.size()), report.data(), 0, nullptr,
                                static_cast<int>(text.size()) + 1, text.c_str(), 0, nullptr),
            1);
  EXPECT_NE(std::string(report.data()).find("out1.model = ARIMA(2,1,1)(0,1,0)[12]"),
            std::string::npos)
      << report.data();
}

TEST_F(AutoArimaTest, UpdateReproducesCalculateWithoutRefitting) {
  struct Case {
    std::vector<double> series;
    const char* settings;
  } cases[] = {
      {r_reference::kAirPassengers, "period = 12\n"},
      {r_reference::kLakeHuron, ""},
      {arma11(400, 0.5, 0.3, -3.0, 5), "difference = 0\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.settings);
    Call calc(kSolver, k.series, 8);
    calc.set_param_text(k.settings);
    ASSERT_EQ(calc.calculate(), 1);
    Call upd(kSolver, k.series, 8);
    upd.set_param_text(calc.param_text());
    ASSERT_EQ(upd.update(), 1);
    // Exact equality is intended: the parameter text must carry enough digits for update to arrive
    // at the same doubles.
    EXPECT_EQ(upd.outputs, calc.outputs);
    EXPECT_EQ(upd.variances, calc.variances);
    EXPECT_EQ(upd.param_text(), calc.param_text());
    // On more data the update keeps the coefficients (no refit).
    std::vector<double> longer = k.series;
    longer.push_back(k.series.back());
    Call more(kSolver, longer, 8);
    more.set_param_text(calc.param_text());
    ASSERT_EQ(more.update(), 1);
    EXPECT_EQ(param_numbers(more.param_text(), "out1.ar"),
              param_numbers(calc.param_text(), "out1.ar"));
    EXPECT_EQ(param_numbers(more.param_text(), "out1.ma"),
              param_numbers(calc.param_text(), "out1.ma"));
  }
}

TEST_F(AutoArimaTest, LongSeasonalSeriesIsHandled) {
  Normal e(11);
  std::vector<double> y(10000);
  double noise = 0.0;
  for (int t = 0; t < 10000; ++t) {
    noise = 0.7 * noise + e();
    y[t] = 50.0 + 10.0 * std::sin(2.0 * M_PI * (t % 24) / 24.0) + noise;
  }
  Call c(kSolver, y, 48);
  c.set_param_text("period = 24\n");
  ASSERT_EQ(c.calculate(), 1);
  const std::vector<double> order = param_numbers(c.param_text(), "out1.order");
  ASSERT_EQ(order.size(), 7u);
  EXPECT_EQ(order[6], 24);
  // The season is forecast: a day ahead looks like the last day.
  for (int h = 24; h < 48; ++h) {
    // Compares with the same hour of the last observed day: h = 24 reads y[9976] and h = 47 reads
    // y[9999]. The noise has a standard deviation of 1 / sqrt(1 - 0.49) = 1.4, so 6 allows for it,
    // while a flat forecast at 50 would miss the peaks by about 10.
    EXPECT_NEAR(c.value(0, 10000 + h), y[10000 - 48 + h], 6.0) << h;
  }
}

TEST_F(AutoArimaTest, SeasonComesFromTheTimeStampsAndCanBeForced) {
  // Hourly spreadsheet day numbers, a daily cycle whose shape drifts slowly.
  Normal e(3);
  const int n = 24 * 40;
  std::vector<double> y(n), stamps(n + 24);
  double level = 0.0;
  for (int t = 0; t < n; ++t) {
    level += 0.2 * e();
    y[t] = 20.0 + level + 5.0 * std::sin(2.0 * M_PI * t / 24.0) + 0.5 * e();
  }
  // The stamps run 24 hours past the data, so the forecast positions have them too.
  for (int t = 0; t < n + 24; ++t) stamps[t] = 46000.0 + t / 24.0;
  struct Case {
    const char* settings;
    int period;
    const char* season;
  } cases[] = {
      {"", 24, "24, hourly time stamps, 24 a day"},
      {"period = 12\n", 12, "12, set by the period setting"},
      {"period = 1\n", 1, "none, set by the period setting"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.settings);
    Call c(kSolver, y, 24);
    c.stamps = stamps;
    c.set_param_text(k.settings);
    ASSERT_EQ(c.calculate(), 1);
    const std::string text = c.param_text();
    // The hourly stamps are the same in all three cases, so the last two show that the period
    // setting overrides them.
    EXPECT_EQ(param_numbers(text, "out1.order").at(6), k.period) << text;
    EXPECT_EQ(note(text, "season"), k.season) << text;
  }
  // With its season the series is seasonally differenced.
  Call c(kSolver, y, 24);
  c.stamps = stamps;
  ASSERT_EQ(c.calculate(), 1);
  EXPECT_EQ(param_numbers(c.param_text(), "out1.order").at(4), 1) << c.param_text();
  EXPECT_NE(model_line(c.param_text()).find("[24]"), std::string::npos) << c.param_text();
}

TEST_F(AutoArimaTest, UnusableParametersAreRefused) {
  const char* texts[] = {
      "method = auto_arima\nout1.order = 1 0 0 0 0\nout1.ar = 0.5\n",          // short order
      "method = auto_arima\nout1.order = 1 0 0 0 0 0 1\n",                     // ar missing
      "method = auto_arima\nout1.order = 1 0 0 0 0 0 1\nout1.ar = 0.5 0.1\n",  // too many
      "method = auto_arima\nout1.order = 0 0 0 1 0 0 1\nout1.sar = 0.5\n",     // season of 1
      "method = auto_arima\nout1.order = 0.5 0 0 0 0 0 1\n",                   // not whole
  };
  for (const char* t : texts) {
    Call c(kSolver, r_reference::kNile, 3);
    c.set_param_text(t);
    // update is used because it takes the model from the text instead of choosing one.
    EXPECT_EQ(c.update(), -4) << t;
  }
}

TEST_F(AutoArimaTest, DegenerateSeriesGiveFiniteForecasts) {
  std::vector<double> ramp(60), spike(80, 0.0), alternating(50), huge(200), tiny(200);
  Normal e(9);
  for (int t = 0; t < 60; ++t) ramp[t] = 3.0 + 0.5 * t;
  spike[40] = 1.0;
  for (int t = 0; t < 50; ++t) alternating[t] = t % 2 ? 1.0 : -1.0;
  for (int t = 0; t < 200; ++t) {
    // Squares near 1e24 are rounded by about 1e8, more than the noise variance of 1e6, so a
    // variance formed from raw squares would be lost here. The tiny series has a variance near
    // 1e-24, which an absolute zero threshold would take for constant.
    huge[t] = 1e12 + 1e3 * e();
    tiny[t] = 1e-12 * e();
  }
  struct Case {
    const char* what;
    std::vector<double> y;
    const char* settings;
  } cases[] = {
      {"constant", std::vector<double>(40, 7.0), ""},
      {"ramp", ramp, ""},
      {"five points", {1, 3, 2, 5, 4}, ""},
      {"one spike", spike, ""},
      {"alternating", alternating, ""},
      {"huge level", huge, ""},
      {"tiny scale", tiny, ""},
      {"season longer than the data", ramp, "period = 200\n"},
      {"forced differences", spike, "difference = 2\nseasonal_difference = 1\nperiod = 7\n"},
  };
  // Each case must succeed, even a period of 200 on 60 points, and its text must also be accepted
  // by update and give identical forecasts.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Call c(kSolver, k.y, 12);
    c.set_param_text(k.settings);
    ASSERT_EQ(c.calculate(), 1) << c.param_text();
    for (size_t i = 0; i < c.outputs.size(); ++i) {
      ASSERT_TRUE(std::isfinite(c.outputs[i]) && std::isfinite(c.variances[i])) << i;
      ASSERT_GE(c.variances[i], 0.0) << i;
    }
    Call upd(kSolver, k.y, 12);
    upd.set_param_text(c.param_text());
    ASSERT_EQ(upd.update(), 1);
    EXPECT_EQ(upd.outputs, c.outputs);
  }
  // A straight line is continued.
  Call c(kSolver, ramp, 3);
  ASSERT_EQ(c.calculate(), 1);
  // The ramp ends at index 59, so h = 1 is position 60 with the value 3 + 0.5 * 60 = 33.
  for (int h = 1; h <= 3; ++h) EXPECT_NEAR(c.value(0, 59 + h), 3.0 + 0.5 * (59 + h), 1e-9) << h;
}

TEST_F(AutoArimaTest, FactorsOnOrOutsideTheUnitCircleAreRefused) {
  const char* texts[] = {
      "out1.order = 1 0 0 0 0 0 1\nout1.ar = 1.2\n",
      "out1.order = 0 1 1 0 0 0 1\nout1.ma = -1\n",
      "out1.order = 0 0 0 0 1 1 12\nout1.sma = -1.5\n",
      "out1.order = 0 0 0 1 0 0 4\nout1.sar = 1\n",
  };
  // The orders have seven whole numbers and one coefficient for their one term, so the shape is
  // valid and the size of the coefficient is what is tested. 1 - 1.2B has its root at 0.83, inside
  // the circle; ma = -1 and sar = 1 put a root exactly on it, which is refused as well.
  for (const char* t : texts) {
    Call c(kSolver, r_reference::kAirPassengers, 3);
    c.set_param_text(std::string("method = auto_arima\n") + t);
    EXPECT_EQ(c.update(), -4) << t;
  }
}

}  // namespace
