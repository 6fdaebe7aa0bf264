/*
 * Provides the level stationarity test that decides on differencing, a stationarity check for
 * given autoregressive coefficients, and an autoregressive fit. The last two run the same
 * recursion in opposite directions, one stepping the order down and the other up.
 */
#include "core/numeric/stationarity.h"

#include <cmath>

namespace orva {

double kpss_statistic(const double* y, int n, int lags) {
  double mean = 0.0;
  for (int t = 0; t < n; ++t) mean += y[t];
  mean /= n;
  double partial = 0.0, eta = 0.0, gamma0 = 0.0;
  for (int t = 0; t < n; ++t) {
    const double e = y[t] - mean;
    partial += e;
    eta += partial * partial;
    gamma0 += e * e;
  }
  double lrv = gamma0 / n;
  for (int j = 1; j <= lags && j < n; ++j) {
    double g = 0.0;
    for (int t = j; t < n; ++t) g += (y[t] - mean) * (y[t - j] - mean);
    lrv += 2.0 * (1.0 - j / (lags + 1.0)) * g / n;
  }
  // A constant series ends here with 0, which reads as stationary.
  if (!(lrv > 0.0)) return 0.0;
  return eta / (static_cast<double>(n) * n * lrv);
}

bool needs_difference(const double* y, int n) {
  if (n < 3) return false;
  // The cast truncates: 100 values give 30 / 13 = 2.3, so 2 lags.
  const int lags = static_cast<int>(3.0 * std::sqrt(static_cast<double>(n)) / 13.0);
  return kpss_statistic(y, n, lags) > 0.463;
}

bool is_stationary_ar(const std::vector<double>& phi) {
  std::vector<double> a = phi;
  // Each pass lowers the order by one. For phi = 0.5, 0.6 kappa is 0.6 and the next coefficient is
  // (0.5 + 0.6 * 0.5) / 0.64 = 1.25, so the answer is false. An empty phi is stationary.
  for (int k = static_cast<int>(a.size()); k >= 1; --k) {
    const double kappa = a[k - 1];
    if (!(std::fabs(kappa) < 1.0)) return false;
    std::vector<double> b(k - 1);
    const double denom = 1.0 - kappa * kappa;
    for (int j = 0; j < k - 1; ++j) b[j] = (a[j] + kappa * a[k - 2 - j]) / denom;
    a.swap(b);
  }
  return true;
}

std::vector<double> yule_walker(const double* y, int n, int p, double* innovation) {
  double mean = 0.0;
  for (int t = 0; t < n; ++t) mean += y[t];
  mean /= n;
  std::vector<double> r(p + 1, 0.0);
  for (int k = 0; k <= p; ++k) {
    for (int t = k; t < n; ++t) r[k] += (y[t] - mean) * (y[t - k] - mean);
    r[k] /= n;
  }
  std::vector<double> phi(p, 0.0), prev;
  double v = r[0];
  // Stops when no variance is left to explain; a constant series keeps all coefficients at 0.
  for (int k = 1; k <= p && v > 0.0; ++k) {
    double acc = r[k];
    for (int j = 1; j < k; ++j) acc -= phi[j - 1] * r[k - j];
    const double kappa = acc / v;
    // The update reads the old coefficients from both ends, so it needs a copy.
    prev = phi;
    phi[k - 1] = kappa;
    for (int j = 1; j < k; ++j) phi[j - 1] = prev[j - 1] - kappa * prev[k - j - 1];
    v *= 1.0 - kappa * kappa;
  }
  *innovation = v;
  return phi;
}

}  // namespace orva
