// Tests and checks of stationarity.
#ifndef ORVA_CORE_NUMERIC_STATIONARITY_H
#define ORVA_CORE_NUMERIC_STATIONARITY_H

#include <vector>

namespace orva {

// The KPSS statistic for level stationarity of y[0..n): sum of squared partial sums of the
// demeaned series over n^2 times the long-run variance (Bartlett weights, `lags` lags).
double kpss_statistic(const double* y, int n, int lags);

// True when KPSS rejects level stationarity at the 5% level (statistic above 0.463), with
// trunc(3 sqrt(n) / 13) lags. A constant series is stationary.
bool needs_difference(const double* y, int n);

// True when the autoregressive polynomial 1 - phi_1 z - ... - phi_p z^p has all roots outside
// the unit circle (all partial autocorrelations of the backward recursion below 1 in magnitude).
bool is_stationary_ar(const std::vector<double>& phi);

// Yule-Walker estimate of an AR(p) of y (demeaned) by the Levinson-Durbin recursion; always
// stationary. *innovation receives the innovation variance.
std::vector<double> yule_walker(const double* y, int n, int p, double* innovation);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_STATIONARITY_H
