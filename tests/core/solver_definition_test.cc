// Reading definition files and setting values.
#include "core/solver_definition.h"

#include <gtest/gtest.h>

namespace {

using orva::SolverDefinition;

TEST(SolverDefinitionTest, AcceptsAndRejects) {
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {
      {"name = A\nmethod = naive\n", true},
      {"  name =  Spaces Inside  \n method=ses # comment\n\n", true},
      {"method = naive\n", false},  // no name
      {"name = A\n", false},        // no method
      {"name = A\nmethod = unheard_of\n", false},
      {"name = A\nmethod = naive\nshape = round\n", false},  // unknown key
      {"name = A\nmethod = naive\nthis line has no equals sign\n", false},
      {"name = \nmethod = naive\n", false},
      {"name = A\nmethod = naive\nmax_input_len = 1.5\n", false},  // not a whole number
      {"name = A\nmethod = naive\nmin_input_len = 9\nmax_input_len = 8\n", false},
      {"name = A\nmethod = naive\nmin_forecast_len = 0\n", false},  // a predictor forecasts
      {"name = A\nmethod = sma\nmax_forecast_len = 5\n", false},    // a filter does not
      {"name = A\nmethod = ridge_regression\nmax_forecast_len = 3\n", false},
      {"name = A\nmethod = ridge_regression\nmax_forecast_len = -7\n", true},
      {"name = A\nmethod = naive\nmin_outputs = 3\nmax_outputs = 3\nmax_inputs = 2\n", false},
      {"name = A\nmethod = holt_winters\nperiod = 1\n", false},  // below the range
      {"name = A\nmethod = holt_winters\nperiod = 7.5\n", false},
      {"name = A\nmethod = sma\nwindow = auto\n", false},  // auto not allowed here
      {"name = A\nmethod = autoregressive\ndifference = auto\n", true},
      {"name = A\nmethod = ses\nfit_window = 1e400\n", false},  // not finite
  };
  for (const auto& c : cases) {
    SolverDefinition def;
    std::string error;
    EXPECT_EQ(orva::parse_solver_definition(c.text, &def, &error), c.accepted)
        << c.text << " (" << error << ")";
  }
}

TEST(SolverDefinitionTest, LimitsDefaultAndMinimumInputFollowsTheMethod) {
  SolverDefinition def;
  std::string error;
  ASSERT_TRUE(orva::parse_solver_definition(
      "name = Seasonal\nmethod = holt_winters\nperiod = 12\nmin_input_len = 2\n", &def, &error));
  // Holt-Winters on fewer than two seasons is Holt's linear trend: 2 weights, 2 initial states
  // and one value more, whatever the period.
  EXPECT_EQ(def.limits.min_input_len, 5);
  EXPECT_EQ(def.settings.at("period"), 12);
  EXPECT_EQ(def.settings.at("fit_window"), 5000);  // the method's default
  EXPECT_EQ(def.limits.min_forecast_len, 1);
  EXPECT_GT(def.limits.max_forecast_len, 0);

  ASSERT_TRUE(orva::parse_solver_definition("name = T\nmethod = ridge_regression\n", &def, &error));
  EXPECT_EQ(def.limits.min_forecast_len, 0);
  EXPECT_LT(def.limits.max_forecast_len, 0);
  EXPECT_EQ(def.settings.at("lambda"), orva::kAutoSetting);
}

}  // namespace
