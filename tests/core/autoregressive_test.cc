// The autoregressive solver: least squares against R's lm, psi weights against ARMAtoMA, the
// differencing decision against R's ndiffs, and the stationarity guard.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/core_test_support.h"
#include "tests/core/fixtures/r_reference.h"

namespace {

using orva_test::Call;
using orva_test::param_number;
using orva_test::param_numbers;

// Every test drives a solver through a Call: it writes settings or a finished model into the
// parameter text, runs calculate() to fit or update() to apply given parameters, and reads the
// results from the rewritten text and the output buffers. The fixture opens the solver folder
// before each test and closes it afterwards. Positions count from the start of the input, so step
// h ahead of n points is at n - 1 + h.
class AutoregressiveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

TEST_F(AutoregressiveTest, FirstOrderFitIsRsLeastSquares) {
  Call c("Autoregressive", r_reference::kLakeHuron, 2);
  c.set_param_text("max_order = 1\ndifference = 0\ninterval_origins = 0\n");  // R's variances
  ASSERT_EQ(c.calculate(), 1);
  const std::string text = c.param_text();
  ASSERT_EQ(param_number(text, "out1.order"), 1);
  const double phi = param_numbers(text, "out1.ar").at(0);
  EXPECT_NEAR(phi, r_reference::kHuronSlope, 1e-9);
  EXPECT_NEAR(param_number(text, "out1.constant"), r_reference::kHuronIntercept, 1e-6);
  EXPECT_NEAR(param_number(text, "out1.sigma2"), r_reference::kHuronSigma2, 1e-9);
  const double last = r_reference::kLakeHuron.back();
  const double f1 = r_reference::kHuronIntercept + r_reference::kHuronSlope * last;
  EXPECT_NEAR(c.value(0, 98), f1, 1e-6);
  EXPECT_NEAR(c.value(0, 99), r_reference::kHuronIntercept + r_reference::kHuronSlope * f1, 1e-6);
  // The error two steps ahead is e2 + phi e1, which gives sigma2 (1 + phi^2).
  EXPECT_NEAR(c.variance(0, 99), r_reference::kHuronSigma2 * (1 + phi * phi), 1e-9);
}

TEST_F(AutoregressiveTest, VariancesUsePsiWeights) {
  std::vector<double> y;
  for (int t = 0; t < 50; ++t) y.push_back(std::sin(0.7 * t) + 0.1 * (t % 3));
  struct Case {
    const char* params;
    std::vector<double> psi;  // psi_1 .. psi_5
  } cases[] = {
      {"out1.difference = 0\nout1.order = 2\nout1.constant = 0\nout1.ar = 0.5 -0.3\n",
       r_reference::kPsiWeights},
      // Differenced AR(1) with phi 0.5: psi_j = 1 + 0.5 + ... + 0.5^j.
      {"out1.difference = 1\nout1.order = 1\nout1.constant = 0\nout1.ar = 0.5\n",
       {1.5, 1.75, 1.875, 1.9375, 1.96875}},
  };
  for (const Case& k : cases) {
    Call c("Autoregressive", y, 6);
    c.set_param_text(std::string("method = autoregressive\n") + k.params);
    // The given model has no sigma2; the update has to write it into the text for the next line to
    // read.
    ASSERT_EQ(c.update(), 1) << k.params;
    const double sigma2 = param_number(c.param_text(), "out1.sigma2");
    // Holds 1 + psi_1^2 + ... + psi_(h-1)^2. In the differenced case h = 2 gives 1 + 1.5^2 = 3.25,
    // and h = 3 adds 1.75^2 to make 6.3125.
    double sum = 1.0;
    EXPECT_NEAR(c.variance(0, 50), sigma2, 1e-12);
    for (int h = 2; h <= 6; ++h) {
      sum += k.psi[h - 2] * k.psi[h - 2];
      EXPECT_NEAR(c.variance(0, 49 + h), sigma2 * sum, 1e-9) << k.params << " h=" << h;
    }
  }
}

TEST_F(AutoregressiveTest, DifferencesWhereRsNdiffsDoes) {
  const std::vector<double>* series[] = {&r_reference::kNile, &r_reference::kLakeHuron,
                                         &r_reference::kAirPassengers};
  for (const std::vector<double>* s : series) {
    Call c("Autoregressive", *s, 1);
    ASSERT_EQ(c.calculate(), 1);
    EXPECT_EQ(param_number(c.param_text(), "out1.difference"), 1) << s->size();
  }
  std::vector<double> noise;
  // Two bounded waves without trend or drift, so there is nothing for a difference to remove.
  for (int t = 0; t < 200; ++t) noise.push_back(std::sin(t * 2.1) + std::cos(t * 0.37 + 1));
  Call c("Autoregressive", noise, 1);
  ASSERT_EQ(c.calculate(), 1);
  EXPECT_EQ(param_number(c.param_text(), "out1.difference"), 0);
}

TEST_F(AutoregressiveTest, ExplosiveLeastSquaresFitIsReplacedByAStationaryOne) {
  std::vector<double> y;
  double v = 1.0;
  // v grows before it is stored, so the series starts at 1.08 and each later value is 1.08 times
  // the one before. Plain least squares therefore finds a coefficient of 1.08, outside the
  // stationary range.
  for (int t = 0; t < 60; ++t) y.push_back(v *= 1.08);
  Call c("Autoregressive", y, 200);
  c.set_param_text("difference = 0\nmax_order = 1\n");
  ASSERT_EQ(c.calculate(), 1);
  const std::vector<double> ar = param_numbers(c.param_text(), "out1.ar");
  ASSERT_EQ(ar.size(), 1u);
  EXPECT_LT(std::fabs(ar[0]), 1.0);
  // Position 259 is the last of the 200 forecasts after 60 inputs.
  EXPECT_TRUE(std::isfinite(c.value(0, 259)));
}

}  // namespace
