// Fitting the smoothing parameters of an additive exponential smoothing model.
#ifndef ORVA_CORE_NUMERIC_ETS_FIT_H
#define ORVA_CORE_NUMERIC_ETS_FIT_H

#include "core/numeric/ets_filter.h"

namespace orva {

// The parameters that minimise the sum of squared one-step errors over y[0..n), the initial
// state at its least-squares value for each candidate, within the usual admissible region:
// 1e-4 <= alpha <= 0.9999, 1e-4 <= beta <= alpha, 1e-4 <= gamma <= 1 - alpha,
// 0.8 <= phi <= 0.98. One parameter: a scan and Brent's method; more: the best point of a small
// grid starts a Nelder-Mead search in coordinates that map onto the region.
EtsParams fit_ets_params(const EtsForm& form, const double* y, int n);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_ETS_FIT_H
