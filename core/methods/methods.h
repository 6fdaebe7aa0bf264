// The methods of the library, one function per method returning its description.
#ifndef ORVA_CORE_METHODS_METHODS_H
#define ORVA_CORE_METHODS_METHODS_H

#include "core/method.h"

namespace orva {

// Predictors on one series (output o forecasts input o).
const MethodDescription& naive_method();
const MethodDescription& drift_method();
const MethodDescription& seasonal_naive_method();
const MethodDescription& simple_exponential_smoothing_method();
const MethodDescription& holt_method();
const MethodDescription& damped_trend_method();
const MethodDescription& holt_winters_method();
// The exponential smoothing form chosen by AICc.
const MethodDescription& auto_ets_method();
const MethodDescription& theta_method();
const MethodDescription& autoregressive_method();
const MethodDescription& auto_arima_method();
// Predictor on all inputs: each output forecast from lags of every input.
const MethodDescription& lagged_regression_method();
// Filters (output o smooths input o).
const MethodDescription& simple_moving_average_method();
const MethodDescription& exponential_moving_average_method();
const MethodDescription& local_level_method();
// Target: each output regressed on the inputs.
const MethodDescription& ridge_regression_method();

}  // namespace orva

#endif  // ORVA_CORE_METHODS_METHODS_H
