// Summaries of repeated timings.
#ifndef ORVA_BENCH_SUPPORT_STATS_H
#define ORVA_BENCH_SUPPORT_STATS_H

#include <chrono>
#include <vector>

namespace orva_bench {

using Clock = std::chrono::steady_clock;

// Seconds between two clock readings.
inline double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The value at fraction `q` (0 to 1) of the sorted samples (nearest rank); 0 for none.
double quantile(std::vector<double> samples, double q);
inline double median(const std::vector<double>& samples) { return quantile(samples, 0.5); }

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_STATS_H
