// Daily price files for the walk-forward benchmark, and the series the chart plug-in makes of
// them.
#ifndef ORVA_BENCH_WALK_FORWARD_PRICE_FILE_H
#define ORVA_BENCH_WALK_FORWARD_PRICE_FILE_H

#include <string>
#include <vector>

namespace orva_bench {

// The bars of a price file as a chart holds them (floats, oldest first).
struct Bars {
  std::vector<float> open, high, low, close, volume;
  int size() const { return static_cast<int>(close.size()); }
};

// `n` bars of a deterministic random walk.
Bars make_bars(int n);

// Writes `bars` to `path` as a CSV price file (Date,Open,High,Low,Close,Volume) that orva-chart
// reads back to exactly these floats. Throws std::runtime_error when it cannot be written.
void write_price_file(const std::string& path, const Bars& bars);

}  // namespace orva_bench

#endif  // ORVA_BENCH_WALK_FORWARD_PRICE_FILE_H
