/*
 * Picks a quantile from a sorted copy of the samples, without interpolating between them.
 */
#include "support/stats.h"

#include <algorithm>
#include <cmath>

namespace orva_bench {

double quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const double rank = std::ceil(q * static_cast<double>(samples.size()));
  // Ten samples at 0.5 give rank 5, index 4.
  std::size_t at = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  if (at >= samples.size()) at = samples.size() - 1;
  return samples[at];
}

}  // namespace orva_bench
