// The Theta solver against R's thetaf.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/core_test_support.h"
#include "tests/core/fixtures/r_reference.h"

namespace {

using orva_test::Call;
using orva_test::param_number;
using orva_test::param_numbers;

class ThetaTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

// Nile runs with empty settings and must store no seasonal indices; AirPassengers has its period
// set to 12 and must store twelve.
TEST_F(ThetaTest, MatchesThetafWithAndWithoutSeasonalAdjustment) {
  struct Case {
    const char* name;
    const std::vector<double>* series;
    const char* settings;
    const std::vector<double>* r_mean;
    bool seasonal;
  } cases[] = {
      {"Nile", &r_reference::kNile, "", &r_reference::kThetaNileMean, false},
      {"AirPassengers", &r_reference::kAirPassengers, "period = 12\n", &r_reference::kThetaAirMean,
       true},
  };
  for (const Case& k : cases) {
    Call c("Theta", *k.series, 3);
    c.set_param_text(k.settings);
    ASSERT_EQ(c.calculate(), 1) << k.name;
    const int n = static_cast<int>(k.series->size());
    // Rows 0 to n - 1 hold the series, so the forecast for step h + 1 is in row n + h. It may
    // differ from R by 1 percent.
    for (int h = 0; h < 3; ++h) {
      // The smoothing weight comes from each side's own optimiser.
      EXPECT_NEAR(c.value(0, n + h), (*k.r_mean)[h], 0.01 * (*k.r_mean)[h]) << k.name << h;
    }
    EXPECT_EQ(param_numbers(c.param_text(), "out1.seasonal").size(), k.seasonal ? 12u : 0u)
        << k.name;
  }
}

TEST_F(ThetaTest, ForecastIsSmoothingPlusHalfTheTrend) {
  // With given parameters: l_n from smoothing, then b/2 ((h-1) + (1 - (1-a)^n) / a).
  const std::vector<double> y = {5, 7, 6, 9, 8, 11, 10, 13};
  // Both solvers run update() with alpha given as 0.5, so their smoothing parts can be compared
  // directly without two separate fits.
  Call ses("Exponential Smoothing", y, 3);
  ses.set_param_text("method = ses\nout1.alpha = 0.5\n");
  ASSERT_EQ(ses.update(), 1);
  Call theta("Theta", y, 3);
  theta.set_param_text("method = theta\nout1.alpha = 0.5\nout1.slope = 1.0\n");
  ASSERT_EQ(theta.update(), 1);
  // For n = 8 and a = 0.5 this is (1 - 1/256) / 0.5 = 1.9921875. With slope 1, the forecasts
  // exceed plain smoothing by 0.99609375 at h = 1 and 1.99609375 at h = 3.
  const double tail = (1 - std::pow(0.5, 8)) / 0.5;
  for (int h = 1; h <= 3; ++h) {
    EXPECT_NEAR(theta.value(0, 7 + h), ses.value(0, 7 + h) + 0.5 * ((h - 1) + tail), 1e-9);
    // The trend part shifts the forecast but must add nothing to its variance, so both solvers
    // have to agree here and in sigma2.
    EXPECT_NEAR(theta.variance(0, 7 + h), ses.variance(0, 7 + h), 1e-9);
  }
  EXPECT_NEAR(param_number(theta.param_text(), "out1.sigma2"),
              param_number(ses.param_text(), "out1.sigma2"), 1e-12);
}

}  // namespace
