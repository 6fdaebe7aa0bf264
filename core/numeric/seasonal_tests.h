// Tests that decide how often a series is differenced before an ARMA model is fitted to it.
#ifndef ORVA_CORE_NUMERIC_SEASONAL_TESTS_H
#define ORVA_CORE_NUMERIC_SEASONAL_TESTS_H

namespace orva {

// Strength of the season of period m in y[0..n), in [0, 1]: 1 - var(remainder) /
// var(season + remainder) of an additive decomposition: the trend a centred moving average
// (2 x m for even m), the season at t a tricube-weighted mean of the detrended values at the
// same position over the 11 cycles around t (so it may evolve). 0 when n < 2m or m < 2.
double seasonal_strength(const double* y, int n, int m);

// Seasonal differences (0 or 1) that y needs: 1 when the seasonal strength exceeds 0.64.
int seasonal_differences(const double* y, int n, int m);

// First differences (0 to max_d) that y needs: the series is differenced while the KPSS test
// rejects level stationarity at 5% and the result is not constant.
int first_differences(const double* y, int n, int max_d);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_SEASONAL_TESTS_H
