/*
 * Detects a season from the autocorrelation at its lag and extracts one index per position by
 * averaging the deviations from a centred moving average. The two steps are independent: computing
 * indices does not test for a season first.
 */
#include "core/numeric/seasonal_adjustment.h"

#include <cmath>

namespace orva {

bool has_seasonality(const double* y, int n, int m) {
  if (m < 2 || n <= 2 * m) return false;
  double mean = 0.0;
  for (int t = 0; t < n; ++t) mean += y[t];
  mean /= n;
  double c0 = 0.0;
  for (int t = 0; t < n; ++t) c0 += (y[t] - mean) * (y[t] - mean);
  if (!(c0 > 0.0)) return false;
  auto r = [&](int k) {
    double c = 0.0;
    for (int t = k; t < n; ++t) c += (y[t] - mean) * (y[t - k] - mean);
    return c / c0;
  };
  double sum = 0.0;
  for (int k = 1; k < m; ++k) sum += r(k) * r(k);
  // Only lags below m enter the sum, so the limit widens with short-range correlation.
  const double limit = 1.645 * std::sqrt((1.0 + 2.0 * sum) / n);
  return std::fabs(r(m)) > limit;
}

bool multiplicative_indices(const double* y, int n, int m, std::vector<double>* indices) {
  return seasonal_indices(y, n, m, true, indices);
}

bool seasonal_indices(const double* y, int n, int m, bool multiplicative,
                      std::vector<double>* indices) {
  if (m < 2 || n < 2 * m) return false;
  for (int t = 0; multiplicative && t < n; ++t) {
    if (!(y[t] > 0.0)) return false;
  }
  std::vector<double> sum(m, 0.0);
  std::vector<int> count(m, 0);
  const int half = m / 2;
  for (int t = half; t + half < n; ++t) {
    double trend = 0.0;
    // An even window has no middle value, so it spans m + 1 values with half weight at both ends.
    // For m = 4 the weights are 0.5, 1, 1, 1, 0.5, which sum to 4.
    if (m % 2 == 0) {
      trend = 0.5 * (y[t - half] + y[t + half]);
      for (int k = t - half + 1; k < t + half; ++k) trend += y[k];
    } else {
      for (int k = t - half; k <= t + half; ++k) trend += y[k];
    }
    trend /= m;
    sum[t % m] += multiplicative ? y[t] / trend : y[t] - trend;
    ++count[t % m];
  }
  indices->assign(m, multiplicative ? 1.0 : 0.0);
  double mean = 0.0;
  for (int i = 0; i < m; ++i) {
    if (count[i] == 0) return false;
    (*indices)[i] = sum[i] / count[i];
    mean += (*indices)[i] / m;
  }
  for (int i = 0; i < m; ++i) {
    if (!multiplicative) {
      (*indices)[i] -= mean;
      continue;
    }
    (*indices)[i] /= mean;
    // Written as a negation so that NaN is refused too. By now indices has been overwritten, so
    // callers must not use it after false.
    if (!((*indices)[i] >= 1e-4)) return false;
  }
  return true;
}

}  // namespace orva
