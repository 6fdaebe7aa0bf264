// Forecast calls through the exports: argument checks and what a call writes.
#include <gtest/gtest.h>

#include <cstring>

#include "core/core_test_support.h"

namespace {

using orva_test::Call;
using orva_test::kInf;

class NxForecastTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

TEST_F(NxForecastTest, NaiveOnThreeValues) {
  // Differences 1 and 1: sigma2 = 1; h-step variance h.
  Call c("Naive", {1, 2, 3}, 2);
  ASSERT_EQ(c.calculate(), 1);
  const double values[] = {1, 1, 2, 3, 3};
  const double variances[] = {1, 1, 1, 1, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(c.value(0, i), values[i]) << i;
    EXPECT_DOUBLE_EQ(c.variance(0, i), variances[i]) << i;
  }
  EXPECT_NE(c.param_text().find("method = naive"), std::string::npos);
}

TEST_F(NxForecastTest, SimpleExponentialSmoothingRunsAndUpdates) {
  Call c("Exponential Smoothing", {10, 12, 11, 13, 12, 14, 13, 15}, 3);
  ASSERT_EQ(c.calculate(), 1);
  std::vector<double> first = c.outputs;
  c.reset_outputs();
  ASSERT_EQ(c.update(), 1);
  EXPECT_EQ(c.outputs, first);
}

}  // namespace
