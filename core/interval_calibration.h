// Forecast variances checked against the method's own multi-step errors.
//
// A model's forecast variance holds when the model is the one that made the data; on most real
// series the interval it gives is too narrow. So after a predictor's fit the method is run again
// from origins inside the training data (the second half), and at each horizon h the squared
// h-step errors there are set against the variances the model gave for them. The ratios follow
// a curve c h^b, fitted to their logarithms (weighted by the errors behind each), and the
// forecast variance at horizon h is the model's times
//
//   scale(h) = max(1, c min(h, H)^b)
//
// with H the longest horizon checked: the model's own growth of the variance beyond it. A curve
// rather than one ratio per horizon, because the ratio of a few errors is noisy and a floor of 1
// under each noisy ratio would widen every interval. The parameter out<k>.interval_scale holds
// c, b and H, so an update widens its variances by the same factors without refitting.
// The setting interval_origins gives the number of origins (auto: as many as a bounded amount
// of work allows; 0: the model's variances alone).
#ifndef ORVA_CORE_INTERVAL_CALIBRATION_H
#define ORVA_CORE_INTERVAL_CALIBRATION_H

#include "core/method.h"
#include "core/status.h"

namespace orva {

// The longest horizon checked, and the bounds of the curve's exponent.
constexpr int kMostCheckedHorizons = 24;
constexpr double kMostScaleExponent = 1.0;

// The interval_origins setting that every predictor lists.
SettingDescription interval_origins_setting();

// Numbers the scales of a call with num_outputs outputs add to the method's parameters.
int interval_scale_values(const MethodDescription& method, int num_outputs);

// After method.fit wrote *params for in: stores the scale curve of each output in *params.
// Outputs with too few checked errors get none (their variances stay the model's).
void calibrate_intervals(const MethodDescription& method, const MethodInput& in, ParamMap* params);

// Widens the forecast variances of out by the scale curves in params. Outputs without one keep
// the model's; kNoParameters when a stored curve is not c > 0, |b| <= kMostScaleExponent and
// a whole H from 1 to kMostCheckedHorizons.
Status scale_forecast_variances(const MethodInput& in, const ParamMap& params, MethodOutput* out);

}  // namespace orva

#endif  // ORVA_CORE_INTERVAL_CALIBRATION_H
