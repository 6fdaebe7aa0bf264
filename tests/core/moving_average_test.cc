// The moving-average filters against hand-computed values.
#include <gtest/gtest.h>

#include "tests/core/core_test_support.h"

namespace {

using orva_test::Call;

// The solver set belongs to the library, not to a test, so each test opens it afresh and closes it
// again. A failed open is a fatal assertion, which keeps the test body from running.
class MovingAverageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

TEST_F(MovingAverageTest, SimpleMovingAverageOfThree) {
  Call c("Simple Moving Average", {3, 6, 9, 3, 6}, 0);
  c.set_param_text("window = 3\n");
  ASSERT_EQ(c.calculate(), 1);
  // Means of 1, 2, 3, 3, 3 values; deviations 0, -1.5, 3, -3, 0; weights 0, 1/2, 2/3, 2/3, 2/3.
  const double values[] = {3, 4.5, 6, 6, 6};
  // The squared deviations over the summed weights: 20.25 / 2.5 = 8.1. A mean of n values then has
  // variance 8.1 / n, so 8.1, 4.05 and 2.7 from the third value on.
  const double sigma2 = (2.25 + 9 + 9) / (0.5 + 2.0);
  const double variances[] = {sigma2, sigma2 / 2, sigma2 / 3, sigma2 / 3, sigma2 / 3};
  for (int t = 0; t < 5; ++t) {
    EXPECT_NEAR(c.value(0, t), values[t], 1e-12) << t;
    EXPECT_NEAR(c.variance(0, t), variances[t], 1e-12) << t;
  }
}

TEST_F(MovingAverageTest, ExponentialMovingAverageWithWeightHalf) {
  Call c("Exponential Moving Average", {4, 8, 6, 10}, 0);
  c.set_param_text("period = 3\n");  // weight 2 / (3 + 1) = 0.5
  ASSERT_EQ(c.calculate(), 1);
  // m: 4, 6, 6, 8. Squared-weight sums S: 1, 0.5, 0.375, 0.34375.
  // One-step errors 4, 0, 4 over (1 + S_(t-1)): 16 / 2 + 0 + 16 / 1.375.
  const double values[] = {4, 6, 6, 8};
  // Each sum is 0.25 + 0.25 times the one before, from 1: 0.5, then 0.375, then 0.34375.
  const double s[] = {1, 0.5, 0.375, 0.34375};
  const double sigma2 = (16 / 2.0 + 16 / 1.375) / 3;
  for (int t = 0; t < 4; ++t) {
    EXPECT_NEAR(c.value(0, t), values[t], 1e-12) << t;
    EXPECT_NEAR(c.variance(0, t), sigma2 * s[t], 1e-12) << t;
  }
}

TEST_F(MovingAverageTest, LongSeriesKeepsItsPrecision) {
  // A large offset with small steps: a running sum without care drifts.
  std::vector<double> y;
  for (int t = 0; t < 200000; ++t) y.push_back(1e9 + (t % 7) * 1e-3);
  Call c("Simple Moving Average", y, 0);
  c.set_param_text("window = 7\n");
  ASSERT_EQ(c.calculate(), 1);
  // Seven consecutive steps hold each remainder 0 to 6 once, so their mean is 3e-3. Doubles near
  // 1e9 lie about 1.2e-7 apart, which leaves the tolerance only some eight of them.
  EXPECT_NEAR(c.value(0, 199999), 1e9 + 3e-3, 1e-6);
}

}  // namespace
