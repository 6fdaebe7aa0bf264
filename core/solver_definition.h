// One solver as a definition file describes it: a name, a method, limits and settings.
//
// Format: "key = value" lines, '#' starts a comment. Keys:
//   name              the solver name (required; 1 to 255 printable characters)
//   method            the method id (required; see the methods table)
//   min_input_len, max_input_len       input length limits
//   min_forecast_len, max_forecast_len forecast length limits (predictors); filters have 0 and 0,
//                                      target solvers 0 and a negative maximum
//   min_inputs, max_inputs, min_outputs, max_outputs   series count limits
//   any setting of the method (for example "period = 12"), or "auto" where the setting allows it;
//                     "period = auto" (the default of seasonal_naive, holt_winters, theta and
//                     auto_ets) takes the season from the call's time stamps or the data
//                     (core/numeric/season_length.h); "interval_origins = N" (every
//                     predictor; auto by default, 0 for the model's own variances) sets how many
//                     origins in the data check the forecast variances
//                     (core/interval_calibration.h)
// Methods (see core/README.md): naive, drift, seasonal_naive, ses, holt, damped_trend,
// holt_winters, auto_ets (the ETS form by AICc; settings period, fit_window), theta,
// autoregressive, lagged_regression, sma, ema, local_level, ridge_regression.
// Limits left out take the method's defaults; a minimum input length below what the method needs
// is raised to that need.
#ifndef ORVA_CORE_SOLVER_DEFINITION_H
#define ORVA_CORE_SOLVER_DEFINITION_H

#include <string>
#include <vector>

#include "core/key_value_text.h"
#include "core/method.h"

namespace orva {

struct SolverLimits {
  int min_input_len = 0;
  int max_input_len = 0;
  int min_forecast_len = 0;
  int max_forecast_len = 0;
  int min_inputs = 0;
  int max_inputs = 0;
  int min_outputs = 0;
  int max_outputs = 0;
};

struct SolverDefinition {
  std::string name;
  const MethodDescription* method = nullptr;
  SolverLimits limits;
  Settings settings;  // every setting of the method, defaults filled in
};

// Builds a definition from the text of a definition file. False (with a reason in *error) when a
// required key is missing, the method is unknown, a key is unknown, or a value is out of range.
bool parse_solver_definition(const std::string& text, SolverDefinition* def, std::string* error);

// Reads one setting value ("auto" where allowed); false when outside the setting's range.
bool parse_setting_value(const SettingDescription& setting, const std::string& text, double* value);
// The text form of a setting value, as parse_setting_value reads it.
std::string format_setting_value(const SettingDescription& setting, double value);

}  // namespace orva

#endif  // ORVA_CORE_SOLVER_DEFINITION_H
