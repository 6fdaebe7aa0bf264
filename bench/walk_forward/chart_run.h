// The walk-forward as a user runs it: orva-chart on a price file, timed from start to exit.
#ifndef ORVA_BENCH_WALK_FORWARD_CHART_RUN_H
#define ORVA_BENCH_WALK_FORWARD_CHART_RUN_H

#include <string>

namespace orva_bench {

// The series names text that the plug-in sends with each calculation of a price file's bars.
constexpr const char* kBarSeriesNames = "Close\nOpen\nHigh\nLow\nVolume";

// Seconds that `orva-chart --walk-forward` takes for `solver` on the file at `prices`, writing
// its backtest to `csv`. Throws std::runtime_error when it cannot start or fails.
double time_orva_chart(const std::string& solver, const std::string& prices,
                       const std::string& csv);

}  // namespace orva_bench

#endif  // ORVA_BENCH_WALK_FORWARD_CHART_RUN_H
