// Forecast accuracy measures of the benchmark.
#ifndef ORVA_BENCH_FORECAST_ACCURACY_ACCURACY_H
#define ORVA_BENCH_FORECAST_ACCURACY_ACCURACY_H

#include <cmath>
#include <vector>

namespace orva_bench {

// Symmetric mean absolute percentage error, in percent: mean of 200 |y - f| / (|y| + |f|).
inline double smape(const std::vector<double>& actual, const std::vector<double>& forecast) {
  double sum = 0.0;
  for (size_t i = 0; i < actual.size(); ++i) {
    const double d = std::fabs(actual[i]) + std::fabs(forecast[i]);
    sum += d > 0.0 ? 200.0 * std::fabs(actual[i] - forecast[i]) / d : 0.0;
  }
  return sum / actual.size();
}

// Mean absolute scaled error: the forecast's mean absolute error over the in-sample mean
// absolute error of the seasonal naive method (period m; m = 1 is the naive method).
inline double mase(const std::vector<double>& train, int m, const std::vector<double>& actual,
                   const std::vector<double>& forecast) {
  double scale = 0.0;
  for (size_t t = m; t < train.size(); ++t) scale += std::fabs(train[t] - train[t - m]);
  scale /= train.size() - m;
  double mae = 0.0;
  for (size_t i = 0; i < actual.size(); ++i) mae += std::fabs(actual[i] - forecast[i]);
  mae /= actual.size();
  return scale > 0.0 ? mae / scale : NAN;
}

// Hold-out points inside an interval, and how many were judged.
struct Coverage {
  int inside = 0;
  int points = 0;
  void add(const std::vector<double>& actual, const std::vector<double>& lower,
           const std::vector<double>& upper) {
    for (size_t i = 0; i < actual.size(); ++i) {
      inside += actual[i] >= lower[i] && actual[i] <= upper[i];
      ++points;
    }
  }
  double percent() const { return points > 0 ? 100.0 * inside / points : NAN; }
};

// Standard normal quantiles of the central 80 % and 95 % intervals.
constexpr double kZ80 = 1.2815515655446004;
constexpr double kZ95 = 1.959963984540054;

}  // namespace orva_bench

#endif  // ORVA_BENCH_FORECAST_ACCURACY_ACCURACY_H
