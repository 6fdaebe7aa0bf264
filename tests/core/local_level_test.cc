// The Kalman smoother against the published local-level fit of the Nile series (R's StructTS,
// as in Durbin and Koopman, "Time Series Analysis by State Space Methods", chapter 2).
#include <gtest/gtest.h>

#include "tests/core/core_test_support.h"
#include "tests/core/fixtures/r_reference.h"

namespace {

using orva_test::Call;
using orva_test::param_number;

class LocalLevelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

TEST_F(LocalLevelTest, NileMaximumLikelihoodAndSmoothedLevel) {
  Call c("Kalman Smoother", r_reference::kNile, 0);
  ASSERT_EQ(c.calculate(), 1);
  const std::string text = c.param_text();
  EXPECT_NEAR(param_number(text, "out1.sigma2"), r_reference::kNileNoiseVariance,
              2e-3 * r_reference::kNileNoiseVariance);
  EXPECT_NEAR(param_number(text, "out1.q"),
              r_reference::kNileLevelVariance / r_reference::kNileNoiseVariance, 2e-3);
  const int positions[] = {0, 49, 99};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(c.value(0, positions[i]), r_reference::kNileSmoothed[i], 0.5) << positions[i];
  }
}

TEST_F(LocalLevelTest, SmoothedVarianceIsSmallestInTheMiddle) {
  Call c("Kalman Smoother", r_reference::kNile, 0);
  ASSERT_EQ(c.calculate(), 1);
  EXPECT_GT(c.variance(0, 0), c.variance(0, 50));
  EXPECT_GT(c.variance(0, 99), c.variance(0, 50));
}

}  // namespace
