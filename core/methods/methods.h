// The methods of the library, one function per method returning its description.
#ifndef ORVA_CORE_METHODS_METHODS_H
#define ORVA_CORE_METHODS_METHODS_H

#include "core/method.h"

namespace orva {

// Predictors on one series (output o forecasts input o).
const MethodSpec& naive_method();
const MethodSpec& drift_method();
const MethodSpec& seasonal_naive_method();
const MethodSpec& simple_exponential_smoothing_method();
const MethodSpec& holt_method();
const MethodSpec& damped_trend_method();
const MethodSpec& holt_winters_method();
const MethodSpec& theta_method();
const MethodSpec& autoregressive_method();
// Predictor on all inputs: each output forecast from lags of every input.
const MethodSpec& lagged_regression_method();
// Filters (output o smooths input o).
const MethodSpec& simple_moving_average_method();
const MethodSpec& exponential_moving_average_method();
const MethodSpec& local_level_method();
// Target: each output regressed on the inputs.
const MethodSpec& ridge_regression_method();

}  // namespace orva

#endif  // ORVA_CORE_METHODS_METHODS_H
