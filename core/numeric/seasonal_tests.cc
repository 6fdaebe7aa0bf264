#include "core/numeric/seasonal_tests.h"

#include <cmath>
#include <vector>

#include "core/numeric/stationarity.h"

namespace orva {
namespace {

constexpr double kSeasonalStrengthThreshold = 0.64;
constexpr int kSeasonalSpan = 11;  // cycles the evolving season is averaged over

double variance(const std::vector<double>& v) {
  if (v.size() < 2) return 0.0;
  double mean = 0.0;
  for (double x : v) mean += x;
  mean /= v.size();
  double s = 0.0;
  for (double x : v) s += (x - mean) * (x - mean);
  return s / (v.size() - 1);
}

bool is_constant(const std::vector<double>& v) {
  for (double x : v) {
    if (x != v[0]) return false;
  }
  return true;
}

}  // namespace

double seasonal_strength(const double* y, int n, int m) {
  if (m < 2 || n < 2 * m) return 0.0;
  const int half = m / 2;
  const bool even = m % 2 == 0;
  // Detrended values where the centred moving average is defined, from prefix sums.
  std::vector<double> prefix(n + 1, 0.0);
  for (int t = 0; t < n; ++t) prefix[t + 1] = prefix[t] + y[t];
  std::vector<double> detrended(n, 0.0);
  std::vector<char> defined(n, 0);
  for (int t = half; t + half < n; ++t) {
    const double trend =
        even ? (prefix[t + half] - prefix[t - half + 1] + 0.5 * (y[t - half] + y[t + half])) / m
             : (prefix[t + half + 1] - prefix[t - half]) / m;
    detrended[t] = y[t] - trend;
    defined[t] = 1;
  }
  // The season evolves: at t it is the tricube-weighted mean of the detrended values at the
  // same position in the neighbouring cycles (kSeasonalSpan cycles), so a season that grows
  // with the level is not counted as remainder.
  std::vector<double> remainder, with_season;
  const int reach = kSeasonalSpan / 2;
  for (int t = 0; t < n; ++t) {
    if (!defined[t]) continue;
    double sum = 0.0, weight = 0.0;
    for (int j = -reach; j <= reach; ++j) {
      const long long u = t + static_cast<long long>(j) * m;
      if (u < 0 || u >= n || !defined[u]) continue;
      const double z = std::fabs(static_cast<double>(j)) / (reach + 1);
      const double w = std::pow(1.0 - z * z * z, 3.0);
      sum += w * detrended[u];
      weight += w;
    }
    remainder.push_back(detrended[t] - sum / weight);
    with_season.push_back(detrended[t]);
  }
  const double total = variance(with_season);
  if (!(total > 0.0)) return 0.0;
  return std::fmax(0.0, 1.0 - variance(remainder) / total);
}

int seasonal_differences(const double* y, int n, int m) {
  return seasonal_strength(y, n, m) > kSeasonalStrengthThreshold ? 1 : 0;
}

int first_differences(const double* y, int n, int max_d) {
  std::vector<double> x(y, y + n);
  int d = 0;
  while (d < max_d && x.size() >= 3 && !is_constant(x) &&
         needs_difference(x.data(), static_cast<int>(x.size()))) {
    std::vector<double> next(x.size() - 1);
    for (size_t t = 0; t + 1 < x.size(); ++t) next[t] = x[t + 1] - x[t];
    x.swap(next);
    ++d;
  }
  return d;
}

}  // namespace orva
