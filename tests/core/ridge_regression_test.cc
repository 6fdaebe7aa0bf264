// The ridge regression target solver against hand-computed least squares and ridge solutions.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/core_test_support.h"

namespace {

using orva_test::Call;
using orva_test::kInf;
using orva_test::param_number;

class RidgeRegressionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

TEST_F(RidgeRegressionTest, FillsMissingTargetsFromTheInputs) {
  // Known at x = 1, 2, 4, 5; least squares through them: y = 0.005 + 1.99 x (hand computed:
  // xbar = 3, ybar = 5.975, Sxy = 19.9, Sxx = 10).
  Call c("Ridge Regression", {1, 2, 3, 4, 5}, 0);
  c.outputs = {2.1, 3.9, kInf, 7.8, 10.1};
  c.set_param_text("lambda = 0\n");
  ASSERT_EQ(c.calculate(), 1);
  for (int t = 0; t < 5; ++t) EXPECT_NEAR(c.value(0, t), 0.005 + 1.99 * (t + 1), 1e-6) << t;
  // sigma2 = RSS / (4 - 2); the prediction variance at x grows with (x - xbar)^2.
  double rss = 0;
  const double known[] = {2.1, 3.9, 7.8, 10.1}, xs[] = {1, 2, 4, 5};
  for (int i = 0; i < 4; ++i) rss += std::pow(known[i] - 0.005 - 1.99 * xs[i], 2);
  const double sigma2 = rss / 2;
  for (int t = 0; t < 5; ++t) {
    const double x = t + 1;
    EXPECT_NEAR(c.variance(0, t), sigma2 * (1 + 0.25 + (x - 3) * (x - 3) / 10), 1e-6) << t;
  }
}

TEST_F(RidgeRegressionTest, PenaltyShrinksTheStandardisedSlope) {
  // One input, standardised over the known rows (sd sqrt(2) for 1..5): slope
  // b = c / (G + lambda m) with c = Sxy / sd, G = Sxx / sd^2 = m.
  Call c("Ridge Regression", {1, 2, 3, 4, 5}, 0);
  c.outputs = {1, 2, 3, 4, 5};
  c.set_param_text("lambda = 1\n");
  ASSERT_EQ(c.calculate(), 1);
  // c = 10 / sqrt(2), G = 5, lambda m = 5: beta = 1 / sqrt(2); slope per x unit = 0.5.
  EXPECT_NEAR(c.value(0, 4) - c.value(0, 0), 0.5 * 4, 1e-9);
  EXPECT_NEAR(c.value(0, 2), 3.0, 1e-9);  // the line goes through the means
}

TEST_F(RidgeRegressionTest, CollinearInputsStaySolvable) {
  std::vector<double> x1, x2, target;
  for (int t = 0; t < 30; ++t) {
    x1.push_back(t);
    x2.push_back(2.0 * t + 1.0);
    target.push_back(t % 5 == 0 ? kInf : 3.0 * t + std::sin(t));
  }
  // By cross-validation, and with no penalty at all (least squares on the one direction the
  // two inputs span).
  for (const char* settings : {"", "lambda = 0\n"}) {
    Call c("Ridge Regression", {}, 0);
    c.set_inputs({x1, x2});
    c.outputs = target;
    c.set_param_text(settings);
    ASSERT_EQ(c.calculate(), 1) << settings;
    for (int t = 0; t < 30; ++t) EXPECT_NEAR(c.value(0, t), 3.0 * t, 2.0) << settings << t;
    EXPECT_GT(param_number(c.param_text(), "out1.lambda"), 0.0) << settings;
    EXPECT_NEAR(param_number(c.param_text(), "out1.df"), 2.0, 0.05) << settings;
  }
}

}  // namespace
