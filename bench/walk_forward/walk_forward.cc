// Walk-forward backtest: OrvaEngineEx run by orva-chart on a price file (the plug-in fills its
// records, and every bar from the middle on is one forecast call through OrvaLink and the
// server), against the same walk-forward done in-process on the solver library: the same series,
// prefix matrices, buffers and calls. On 500, 1,000 and 2,000 bars, and how the cost grows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/private_env.h"
#include "support/report.h"
#include "support/server_process.h"
#include "support/solver_library.h"
#include "support/stats.h"
#include "walk_forward/chart_run.h"
#include "walk_forward/price_file.h"

namespace orva_bench {
namespace {

constexpr int kBarCounts[] = {500, 1000, 2000};
constexpr int kGoalBars = 2000;
constexpr double kGoalRatio = 10;
constexpr std::size_t kNamesSize = 260;  // the plug-in's series names buffer per calculation
constexpr int kRepeats = 3;              // per side; the median counts

// The walk-forward pass of the plug-in, in-process: the series that it includes for a solver
// that takes them all (close, open, high, low, volume), one calculation per bar from the middle
// on, each on the bars before it.
double time_in_process(const SolverLibrary& core, const char* solver, const Bars& bars) {
  const auto start = Clock::now();
  const int n = bars.size();
  const std::vector<float>* series[] = {&bars.close, &bars.open, &bars.high, &bars.low,
                                        &bars.volume};
  const int count = 5;
  std::vector<double> matrix;
  for (const std::vector<float>* s : series) matrix.insert(matrix.end(), s->begin(), s->end());
  const int forecast_len = core.min_forecast_len(solver);
  const int from = std::max(core.min_input_len(solver), n / 2);
  std::vector<double> prefix(static_cast<std::size_t>(7 * n + 100));
  std::vector<double> forecast(static_cast<std::size_t>(n + forecast_len + 100));
  std::vector<double> variance(forecast.size());
  const std::string names = kBarSeriesNames;
  double checksum = 0;
  for (int i = from; i < n; ++i) {
    for (int s = 0; s < count; ++s)
      std::copy(matrix.begin() + s * n, matrix.begin() + s * n + i, prefix.begin() + s * i);
    std::fill(forecast.begin(), forecast.end(), std::numeric_limits<double>::infinity());
    std::fill(variance.begin(), variance.end(), std::numeric_limits<double>::infinity());
    std::vector<char> text(kNamesSize, '\0');
    std::copy(names.begin(), names.end(), text.begin());
    if (core.calculate(solver, count, i, prefix.data(), 1, forecast_len, forecast.data(),
                       variance.data(), nullptr, text.data(), 0, nullptr, 0, nullptr) != 1)
      throw std::runtime_error(std::string("an in-process calculation of ") + solver + " failed");
    checksum += forecast[static_cast<std::size_t>(i + forecast_len - 1)];
  }
  const double seconds = seconds_between(start, Clock::now());
  if (!std::isfinite(checksum)) throw std::runtime_error("in-process forecasts are not finite");
  return seconds;
}

int run() {
  PrivateEnv env;
  ServerProcess server;
  SolverLibrary core("liborvacore.so");
  const std::string csv = env.root() + "/backtest.csv";
  struct Solver {
    const char* name;
    const char* keyword;
  } solvers[] = {{"Naive", "Naive"}, {"Theta", "Theta"}};
  for (const Solver& solver : solvers) {
    std::vector<double> product_times, floor_times;
    for (int bars_count : kBarCounts) {
      const Bars bars = make_bars(bars_count);
      const std::string prices = env.root() + "/prices-" + std::to_string(bars_count) + ".csv";
      write_price_file(prices, bars);
      std::vector<double> product, floor;
      for (int r = 0; r < kRepeats; ++r) {
        product.push_back(time_orva_chart(solver.keyword, prices, csv));
        floor.push_back(time_in_process(core, solver.name, bars));
      }
      product_times.push_back(median(product));
      floor_times.push_back(median(floor));
      const double ratio = median(product) / median(floor);
      char what[120];
      std::snprintf(what, sizeof what, "%s, %d bars (%d calculations)", solver.name, bars_count,
                    bars_count - bars_count / 2);
      print_row({"Walk-forward backtest", what, with_unit_auto(median(product)),
                 with_unit_auto(median(floor)) + " in-process", times(ratio),
                 bars_count == kGoalBars ? goal_text("≤ 10×", ratio <= kGoalRatio) : ""});
    }
    // Cost as a power of the bar count, from 1,000 to 2,000 bars.
    const double grows = std::log(product_times[2] / product_times[1]) / std::log(2.0);
    const double floor_grows = std::log(floor_times[2] / floor_times[1]) / std::log(2.0);
    char measured[40], floor_text[60];
    std::snprintf(measured, sizeof measured, "bars^%.2f", grows);
    std::snprintf(floor_text, sizeof floor_text, "bars^%.2f in-process", floor_grows);
    print_row({"Walk-forward backtest",
               std::string(solver.name) + ": growth of the cost from 1,000 to 2,000 bars", measured,
               floor_text, "", ""});
  }
  return 0;
}

}  // namespace
}  // namespace orva_bench

int main() { return orva_bench::run_benchmark("walk-forward", orva_bench::run); }
