// The lagged-regression solver: one input without penalty is least-squares autoregression
// (against R's lm), and a second input that leads the first is put to use.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/core_test_support.h"
#include "tests/core/fixtures/r_reference.h"

namespace {

using orva_test::Call;
using orva_test::param_number;

class LaggedRegressionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

TEST_F(LaggedRegressionTest, OneInputWithoutPenaltyIsLeastSquares) {
  Call c("Lagged Regression", r_reference::kLakeHuron, 2);
  c.set_param_text("max_lags = 1\ndifference = 0\nlambda = 0\ninterval_origins = 0\n");
  ASSERT_EQ(c.calculate(), 1);
  const double last = r_reference::kLakeHuron.back();
  const double f1 = r_reference::kHuronIntercept + r_reference::kHuronSlope * last;
  EXPECT_NEAR(c.value(0, 98), f1, 1e-6);
  EXPECT_NEAR(c.value(0, 99), r_reference::kHuronIntercept + r_reference::kHuronSlope * f1, 1e-6);
  // Residual variance with the fitted intercept and slope: R's sigma2.
  EXPECT_NEAR(param_number(c.param_text(), "out1.sigma2"), r_reference::kHuronSigma2, 1e-6);
  EXPECT_NEAR(c.variance(0, 99),
              r_reference::kHuronSigma2 * (1 + r_reference::kHuronSlope * r_reference::kHuronSlope),
              1e-6);
}

TEST_F(LaggedRegressionTest, LeadingInputPredictsTheOutput) {
  // y_t = 2 x_(t-1) + small noise; x itself is unpredictable.
  const int n = 400;
  std::vector<double> x(n), y(n);
  unsigned state = 12345;
  auto uniform = [&] {
    state = state * 1103515245u + 12345u;
    return ((state >> 8) & 0xffff) / 65536.0 - 0.5;
  };
  for (int t = 0; t < n; ++t) x[t] = uniform();
  y[0] = 0;
  for (int t = 1; t < n; ++t) y[t] = 2 * x[t - 1] + 0.01 * uniform();
  Call c("Lagged Regression", {}, 1);
  c.set_inputs({y, x});
  c.set_param_text("difference = 0\n");
  ASSERT_EQ(c.calculate(), 1);
  EXPECT_NEAR(c.value(0, n), 2 * x[n - 1], 0.02);
  // One-step variance: about the noise's (0.01^2 / 12), far below y's own variance (1 / 3).
  EXPECT_LT(c.variance(0, n), 1e-3);
}

}  // namespace
