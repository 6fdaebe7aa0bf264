// Forecast requests as OrvaLink builds them, for the benchmarks that need their exact bytes, and
// price-like series to fill them with.
#ifndef ORVA_BENCH_SUPPORT_FORECAST_REQUEST_H
#define ORVA_BENCH_SUPPORT_FORECAST_REQUEST_H

#include <string>
#include <vector>

#include "support/wire_capture.h"

namespace orva_bench {

// `n` values of a random walk that looks like daily closing prices (deterministic for a seed),
// with the full precision of doubles.
std::vector<double> price_series(int n, unsigned seed = 1);

// One "Solver-CalculateForecasts" exchange of one input series and one output, filled as OrvaLink
// fills it for a solver that is not a target solver and a caller without time stamps, model
// bytes, names or parameters: the values, then fill values for the outputs, variances and time
// stamps. Recorded on the wire.
WireBytes capture_forecast_exchange(const std::string& solver, const std::vector<double>& inputs,
                                    int forecast_len);

// The same for `num_inputs` series of `input_len` values each (series-major in `inputs`) and the
// series names text `names`, as the chart plug-in's walk-forward sends each bar.
WireBytes capture_forecast_exchange(const std::string& solver, int num_inputs, int input_len,
                                    const double* inputs, int forecast_len,
                                    const std::string& names);

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_FORECAST_REQUEST_H
