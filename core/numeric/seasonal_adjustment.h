// Classical seasonal decomposition: the Theta method's adjustment and the starting seasonal
// states of exponential smoothing.
#ifndef ORVA_CORE_NUMERIC_SEASONAL_ADJUSTMENT_H
#define ORVA_CORE_NUMERIC_SEASONAL_ADJUSTMENT_H

#include <vector>

namespace orva {

// True when the autocorrelation of y at lag m exceeds its 90% two-sided limit,
// 1.645 sqrt((1 + 2 sum_{k<m} r_k^2) / n). Needs n > 2m.
bool has_seasonality(const double* y, int n, int m);

// Seasonal indices of y (period m, all y > 0): the mean ratio of y to its centred moving average
// (2 x m for even m) per position in the season, scaled to average 1. Index i belongs to the
// positions t with t mod m == i. False when y has a value <= 0, n < 2m, or an index would be
// below 1e-4.
bool multiplicative_indices(const double* y, int n, int m, std::vector<double>* indices);

// As multiplicative_indices, or with differences to the moving average averaging 0 when not
// multiplicative (any sign of y).
bool seasonal_indices(const double* y, int n, int m, bool multiplicative,
                      std::vector<double>* indices);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_SEASONAL_ADJUSTMENT_H
