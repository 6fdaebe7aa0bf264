// The random-walk solvers against hand-computed values.
#include <gtest/gtest.h>

#include "tests/core/core_test_support.h"

namespace {

using orva_test::Call;

class NaiveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

struct Expected {
  const char* solver;
  const char* settings;
  std::vector<double> values;  // in-sample values, then the forecasts
  std::vector<double> variances;
};

// The models' own variances (interval_origins = 0): the widening to the in-sample errors has its
// own test.
TEST_F(NaiveTest, HandComputedForecastsAndVariances) {
  const std::vector<double> y = {2, 4, 3, 7, 6, 8};
  // Naive: steps 2, -1, 4, -1, 2 -> sigma2 = 26 / 5; step h has h sigma2.
  // Drift: b = 6 / 5; errors 0.8, -2.2, 2.8, -2.2, 0.8 -> sigma2 = 18.8 / 4;
  //   step h has sigma2 h (1 + h / 5).
  // Seasonal naive, period 2: errors 1, 3, 3, 1 -> sigma2 = 20 / 4; seasons ahead k = 1, 1, 2.
  const double s_naive = 26.0 / 5, s_drift = 18.8 / 4, s_season = 20.0 / 4;
  const Expected cases[] = {
      {"Naive",
       "interval_origins = 0\n",
       {2, 2, 4, 3, 7, 6, 8, 8, 8},
       {s_naive, s_naive, s_naive, s_naive, s_naive, s_naive, s_naive, 2 * s_naive, 3 * s_naive}},
      {"Random Walk with Drift",
       "interval_origins = 0\n",
       {2, 3.2, 5.2, 4.2, 8.2, 7.2, 9.2, 10.4, 11.6},
       {s_drift, s_drift, s_drift, s_drift, s_drift, s_drift, s_drift * 1.2, s_drift * 2 * 1.4,
        s_drift * 3 * 1.6}},
      {"Seasonal Naive",
       "period = 2\ninterval_origins = 0\n",
       {2, 4, 2, 4, 3, 7, 6, 8, 6},
       {s_season, s_season, s_season, s_season, s_season, s_season, s_season, s_season,
        2 * s_season}},
  };
  for (const Expected& e : cases) {
    Call c(e.solver, y, 3);
    c.set_param_text(e.settings);
    ASSERT_EQ(c.calculate(), 1) << e.solver;
    for (size_t i = 0; i < e.values.size(); ++i) {
      EXPECT_NEAR(c.value(0, static_cast<int>(i)), e.values[i], 1e-12) << e.solver << " " << i;
      EXPECT_NEAR(c.variance(0, static_cast<int>(i)), e.variances[i], 1e-12)
          << e.solver << " " << i;
    }
  }
}

TEST_F(NaiveTest, DriftUpdateUsesTheStoredDrift) {
  Call c("Random Walk with Drift", {1, 2, 3, 4}, 2);
  c.set_param_text("method = drift\nout1.drift = 0.5\n");
  ASSERT_EQ(c.update(), 1);
  EXPECT_DOUBLE_EQ(c.value(0, 4), 4.5);
  EXPECT_DOUBLE_EQ(c.value(0, 5), 5.0);
}

}  // namespace
