// The exponential smoothing solvers: exact recovery of noise-free models, fits against R's
// forecast package, and the forecast variances against the closed forms of Hyndman, Koehler,
// Ord and Snyder, "Forecasting with Exponential Smoothing" (2008), table 6.1.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/core_test_support.h"
#include "tests/core/fixtures/r_reference.h"

namespace {

using orva_test::Call;
using orva_test::param_number;

class ExponentialSmoothingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

TEST_F(ExponentialSmoothingTest, NoiseFreeModelsAreRecoveredExactly) {
  // A straight line for the trend models; a line plus a fixed season of 4 for Holt-Winters.
  const double season[] = {3.0, -1.0, 0.5, -2.5};
  struct Case {
    const char* solver;
    const char* settings;
    bool seasonal;
  } cases[] = {
      {"Holt Linear Trend", "", false},
      {"Holt-Winters Additive", "period = 4\n", true},
  };
  for (const Case& c : cases) {
    std::vector<double> y;
    for (int t = 0; t < 40; ++t) y.push_back(10.0 + 0.5 * t + (c.seasonal ? season[t % 4] : 0.0));
    Call call(c.solver, y, 6);
    call.set_param_text(c.settings);
    ASSERT_EQ(call.calculate(), 1) << c.solver;
    for (int h = 1; h <= 6; ++h) {
      const int t = 39 + h;
      const double expected = 10.0 + 0.5 * t + (c.seasonal ? season[t % 4] : 0.0);
      EXPECT_NEAR(call.value(0, t), expected, 1e-6) << c.solver << " h=" << h;
    }
    for (int t = 0; t < 40; ++t) EXPECT_NEAR(call.value(0, t), y[t], 1e-6) << c.solver << t;
    EXPECT_LT(param_number(call.param_text(), "out1.sse"), 1e-9) << c.solver;
  }
}

TEST_F(ExponentialSmoothingTest, SimpleSmoothingMatchesRsSesOnTheNile) {
  Call c("Exponential Smoothing", r_reference::kNile, 3);
  ASSERT_EQ(c.calculate(), 1);
  const std::string text = c.param_text();
  // Both minimise the same criterion; ours solves for the initial level exactly.
  EXPECT_NEAR(param_number(text, "out1.alpha"), r_reference::kSesNileAlpha, 2e-3);
  EXPECT_LE(param_number(text, "out1.sse"), r_reference::kSesNileSse * (1 + 1e-6));
  for (int h = 0; h < 3; ++h) EXPECT_NEAR(c.value(0, 100 + h), r_reference::kSesNileMean, 0.5);
}

TEST_F(ExponentialSmoothingTest, SeasonalAndDampedFitsAreAtLeastAsGoodAsRs) {
  struct Case {
    const char* solver;
    const char* settings;
    double r_sse;
  } cases[] = {
      {"Holt-Winters Additive", "period = 12\n", r_reference::kHwAirSse},
      {"Damped Trend", "", r_reference::kDampedAirSse},
  };
  for (const Case& k : cases) {
    Call c(k.solver, r_reference::kAirPassengers, 3);
    c.set_param_text(k.settings);
    ASSERT_EQ(c.calculate(), 1) << k.solver;
    // Both minimise the same criterion; ours at least as well.
    EXPECT_LE(param_number(c.param_text(), "out1.sse"), k.r_sse * 1.001) << k.solver;
  }
}

// Closed forms of the h-step variance over sigma2 for given parameters.
double closed_form(const char* model, double a, double b, double g, double phi, int m, int h) {
  const std::string s = model;
  if (s == "ses") return 1 + (h - 1) * a * a;
  if (s == "holt") return 1 + (h - 1) * (a * a + a * b * h + b * b * h * (2 * h - 1) / 6.0);
  if (s == "holt_winters") {
    const int k = (h - 1) / m;
    return 1 + (h - 1) * (a * a + a * b * h + b * b * h * (2 * h - 1) / 6.0) +
           g * k * (2 * a + g + b * m * (k + 1));
  }
  // Damped trend.
  const double p = phi;
  return 1 + a * a * (h - 1) + b * p * h / ((1 - p) * (1 - p)) * (2 * a * (1 - p) + b * p) -
         b * p * (1 - std::pow(p, h)) / ((1 - p) * (1 - p) * (1 - p * p)) *
             (2 * a * (1 - p * p) + b * p * (1 + 2 * p - std::pow(p, h)));
}

TEST_F(ExponentialSmoothingTest, ForecastVariancesFollowTheClosedForms) {
  struct Case {
    const char* solver;
    const char* model;
    const char* params;
  } cases[] = {
      {"Exponential Smoothing", "ses", "out1.alpha = 0.3\n"},
      {"Holt Linear Trend", "holt", "out1.alpha = 0.4\nout1.beta = 0.1\n"},
      {"Damped Trend", "damped_trend", "out1.alpha = 0.5\nout1.beta = 0.2\nout1.phi = 0.9\n"},
      {"Holt-Winters Additive", "holt_winters",
       "period = 4\nout1.alpha = 0.3\nout1.beta = 0.05\nout1.gamma = 0.2\n"},
  };
  std::vector<double> y;
  for (int t = 0; t < 60; ++t) y.push_back(50 + 0.3 * t + 5 * std::sin(t * 1.3) + (t % 4));
  for (const Case& k : cases) {
    Call c(k.solver, y, 12);
    c.set_param_text(std::string("method = ") + k.model + "\n" + k.params);
    ASSERT_EQ(c.update(), 1) << k.solver;
    const std::string text = c.param_text();
    const double sigma2 = param_number(text, "out1.sigma2");
    ASSERT_GT(sigma2, 0.0);
    const double a = param_number(text, "out1.alpha");
    const double b =
        std::isnan(param_number(text, "out1.beta")) ? 0 : param_number(text, "out1.beta");
    const double g =
        std::isnan(param_number(text, "out1.gamma")) ? 0 : param_number(text, "out1.gamma");
    const double phi = param_number(text, "out1.phi");
    for (int h = 1; h <= 12; ++h) {
      EXPECT_NEAR(c.variance(0, 59 + h) / sigma2, closed_form(k.model, a, b, g, phi, 4, h), 1e-9)
          << k.solver << " h=" << h;
    }
  }
}

TEST_F(ExponentialSmoothingTest, HoltWintersOnFewerThanTwoSeasonsRunsAsHoltAndSaysSo) {
  // Period 52 on 60 weekly points: the limit query answers for the form without season, the
  // call succeeds with Holt's forecasts, and the notes say why there is no season.
  EXPECT_EQ(NXSolverMinInputLen("Holt-Winters Additive"), NXSolverMinInputLen("Holt Linear Trend"));
  std::vector<double> y;
  for (int t = 0; t < 60; ++t) y.push_back(20 + 0.4 * t + 3 * std::sin(t * 0.7));
  Call hw("Holt-Winters Additive", y, 5);
  hw.set_param_text("period = 52\n");
  ASSERT_EQ(hw.calculate(), 1);
  const std::string text = hw.param_text();
  EXPECT_EQ(param_number(text, "out1.period"), 1) << text;
  EXPECT_TRUE(std::isnan(param_number(text, "out1.gamma"))) << text;
  EXPECT_NE(text.find("out1.season = none: 52 (set by the period setting) needs more data"),
            std::string::npos)
      << text;
  // The same numbers as Holt's linear trend with the same weights.
  Call holt("Holt Linear Trend", y, 5);
  holt.set_param_text(
      "method = holt\nout1.alpha = " + std::to_string(param_number(text, "out1.alpha")) +
      "\nout1.beta = " + std::to_string(param_number(text, "out1.beta")) + "\n");
  hw.set_param_text("method = holt_winters\nperiod = 52\nout1.period = 1\nout1.alpha = " +
                    std::to_string(param_number(text, "out1.alpha")) +
                    "\nout1.beta = " + std::to_string(param_number(text, "out1.beta")) + "\n");
  ASSERT_EQ(holt.update(), 1);
  ASSERT_EQ(hw.update(), 1);
  for (int i = 0; i < 65; ++i) EXPECT_NEAR(hw.value(0, i), holt.value(0, i), 1e-9) << i;
  // With two seasons of data the season is back.
  for (int t = 60; t < 110; ++t) y.push_back(20 + 0.4 * t + 3 * std::sin(t * 0.7));
  Call longer("Holt-Winters Additive", y, 5);
  longer.set_param_text("period = 52\n");
  ASSERT_EQ(longer.calculate(), 1);
  EXPECT_EQ(param_number(longer.param_text(), "out1.period"), 52);
}

}  // namespace
