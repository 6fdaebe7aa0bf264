// Forecast variances widened to the method's own multi-step errors in the training data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/core/core_test_support.h"

namespace {

using orva_test::Call;
using orva_test::param_numbers;

class IntervalCalibrationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

std::vector<double> random_walk(int n, double step_mean, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> z(0.0, 1.0);
  std::vector<double> y(n);
  double level = 100.0;
  for (double& v : y) v = level += step_mean + z(rng);
  return y;
}

// Forecast variances of one calculation with these settings.
std::vector<double> forecast_variances(Call* c, const std::string& settings, std::string* text) {
  c->set_param_text(settings);
  EXPECT_EQ(c->calculate(), 1) << settings;
  *text = c->param_text();
  return std::vector<double>(c->variances.begin() + c->input_len, c->variances.end());
}

TEST_F(IntervalCalibrationTest, WidensTheVariancesWhereTheModelsErrorsAreLarger) {
  // Simple smoothing on a steady climb: its level lags by the slope at every step ahead, so the
  // h-step errors grow like h while the model's variance grows far more slowly.
  std::vector<double> y(200);
  std::mt19937 rng(3);
  std::normal_distribution<double> z(0.0, 1.0);
  for (int t = 0; t < 200; ++t) y[t] = 2.0 * t + z(rng);
  Call c("Exponential Smoothing", y, 12);
  std::string model_text, widened_text;
  const std::vector<double> model = forecast_variances(&c, "interval_origins = 0\n", &model_text);
  const std::vector<double> widened = forecast_variances(&c, "", &widened_text);

  EXPECT_TRUE(param_numbers(model_text, "out1.interval_scale").empty()) << model_text;
  const std::vector<double> curve = param_numbers(widened_text, "out1.interval_scale");
  ASSERT_EQ(curve.size(), 3u) << widened_text;
  EXPECT_GT(curve[1], 0.5);  // the ratio grows with the horizon
  EXPECT_EQ(curve[2], 12);   // every horizon of the call was checked
  for (int h = 0; h < 12; ++h) EXPECT_GE(widened[h], model[h]) << h;
  EXPECT_GT(widened[11] / model[11], 4.0);
  // The point forecasts stay the model's.
  Call plain("Exponential Smoothing", y, 12);
  plain.set_param_text("interval_origins = 0\n");
  ASSERT_EQ(plain.calculate(), 1);
  EXPECT_EQ(plain.outputs, c.outputs);
}

TEST_F(IntervalCalibrationTest, LeavesTheVariancesOfTheModelThatMadeTheData) {
  // The naive method on a Gaussian random walk: its variances h sigma2 are the right ones.
  Call c("Naive", random_walk(600, 0.0, 11), 10);
  std::string model_text, checked_text;
  const std::vector<double> model = forecast_variances(&c, "interval_origins = 0\n", &model_text);
  const std::vector<double> checked =
      forecast_variances(&c, "interval_origins = 100\n", &checked_text);
  for (int h = 0; h < 10; ++h) {
    EXPECT_GE(checked[h] / model[h], 1.0) << h;
    EXPECT_LT(checked[h] / model[h], 1.25) << h << "\n" << checked_text;
  }
}

TEST_F(IntervalCalibrationTest, UpdateWidensByTheStoredCurveAndTheLastCheckedHorizon) {
  const std::vector<double> y = random_walk(50, 0.1, 5);
  Call model("Naive", y, 6);
  model.set_param_text("method = naive\n");
  ASSERT_EQ(model.update(), 1);
  struct Case {
    const char* curve;
    std::vector<double> factors;  // h = 1..6
  };
  const Case cases[] = {
      // max(1, 2 min(h, 3)^0.5)
      {"2 0.5 3",
       {2.0, 2.0 * std::sqrt(2.0), 2.0 * std::sqrt(3.0), 2.0 * std::sqrt(3.0), 2.0 * std::sqrt(3.0),
        2.0 * std::sqrt(3.0)}},
      // never narrower than the model
      {"0.5 0 6", {1, 1, 1, 1, 1, 1}},
      {"0.5 1 6", {1, 1, 1.5, 2, 2.5, 3}},
  };
  for (const Case& k : cases) {
    Call c("Naive", y, 6);
    c.set_param_text(std::string("method = naive\nout1.interval_scale = ") + k.curve + "\n");
    ASSERT_EQ(c.update(), 1) << k.curve;
    for (int h = 1; h <= 6; ++h) {
      EXPECT_NEAR(c.variance(0, 49 + h), model.variance(0, 49 + h) * k.factors[h - 1], 1e-9)
          << k.curve << " h=" << h;
    }
    EXPECT_EQ(c.variance(0, 49), model.variance(0, 49)) << "in-sample variances stay";
  }
}

TEST_F(IntervalCalibrationTest, MalformedCurvesAreRefusedAndWriteNothing) {
  for (const char* curve :
       {"2 1.5 3", "0 0 3", "-1 0 3", "2 0 25", "2 0 0", "2 0 2.5", "2 0", "2 0 3 4"}) {
    Call c("Naive", random_walk(50, 0.0, 2), 4);
    c.set_param_text(std::string("method = naive\nout1.interval_scale = ") + curve + "\n");
    EXPECT_NE(c.update(), 1) << curve;
    EXPECT_TRUE(std::all_of(c.variances.begin(), c.variances.end(), [](double v) {
      return v == orva_test::kInf;
    })) << curve;
  }
}

}  // namespace
