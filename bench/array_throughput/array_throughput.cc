// Array throughput: one forecast call through OrvaLink carrying 100,000 input values and answering
// 3 x 100,001 (outputs, variances, time stamps), in megabytes of XML per second end to end,
// against the rate at which the same bytes cross loopback between a bare client and server.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/bare_loopback.h"
#include "support/forecast_request.h"
#include "support/private_env.h"
#include "support/report.h"
#include "support/server_process.h"
#include "support/solver_library.h"
#include "support/stats.h"

namespace orva_bench {
namespace {

constexpr int kValues = 100000;
constexpr int kForecastLen = 1;
constexpr int kRepeats = 15;
// Compared with a rate in bytes per second, so 800e6 means decimal megabytes. The goal text
// printed below repeats the 800 by hand, so change both together.
constexpr double kGoalBytesPerSecond = 800e6;
const char* const kSolver = "Naive";

int run() {
  PrivateEnv env;
  ServerProcess server;
  const std::vector<double> inputs = price_series(kValues);
  // The captured exchange supplies both the byte count and the exact bytes replayed bare, so the
  // two rates cover the same traffic.
  const WireBytes wire = capture_forecast_exchange(kSolver, inputs, kForecastLen);
  if (wire.status != 0) throw std::runtime_error("the server did not answer the forecast");
  const double bytes = static_cast<double>(wire.request.size() + wire.response.size());
  BareServer bare(wire.request.size(), wire.response);
  SolverLibrary link("liborvalink.so");

  // The output arrays cover the input steps as well as the forecast: 100,000 + 1 = 100,001 values
  // each.
  const int span = kValues + kForecastLen;
  std::vector<double> outputs(span), variances(span), dates(span);
  std::vector<char> scratch;
  std::vector<double> product, floor;
  // Sixteen passes leave 15 samples, because pass 0 is dropped. Each pass times a product call and
  // then a bare exchange, so a slow spell on the machine tends to hit both sides.
  for (int i = 0; i < kRepeats + 1; ++i) {
    const auto start = Clock::now();
    const int result =
        link.calculate(kSolver, 1, kValues, inputs.data(), 1, kForecastLen, outputs.data(),
                       variances.data(), dates.data(), nullptr, 0, nullptr, 0, nullptr);
    const double seconds = seconds_between(start, Clock::now());
    if (result != 1) throw std::runtime_error("a forecast call through OrvaLink failed");
    const auto bare_start = Clock::now();
    if (!bare_exchange(bare.port(), wire.request, wire.response.size(), &scratch))
      throw std::runtime_error("a bare exchange failed");
    const double bare_seconds = seconds_between(bare_start, Clock::now());
    // Skipped only after both sides have run, so the bare side's scratch buffer has already grown
    // to the answer's size before the first sample kept.
    if (i == 0) continue;  // warm-up
    product.push_back(seconds);
    floor.push_back(bare_seconds);
  }

  // Both directions count towards the bytes: 10 MB in 12.5 ms would be 800 MB/s, which just meets
  // the goal.
  const double rate = bytes / median(product);
  const double raw = bytes / median(floor);
  char what[160];
  std::snprintf(what, sizeof what, "XML end to end, median of %d calls (%.1f MB out, %.1f MB back)",
                kRepeats, wire.request.size() / 1e6, wire.response.size() / 1e6);
  print_row({"Array throughput", what, megabytes_per_second(rate),
             megabytes_per_second(raw) + " raw loopback", times(rate / raw),
             goal_text("≥ 800 MB/s", rate >= kGoalBytesPerSecond)});
  // This row divides time by time, so its ratio is the inverse of the one above: a rate ratio of
  // 0.5 appears here as 2.
  print_row({"Array throughput", "time of one call", with_unit_auto(median(product)),
             with_unit_auto(median(floor)) + " raw loopback",
             times(median(product) / median(floor)), ""});
  return 0;
}

}  // namespace
}  // namespace orva_bench

int main() { return orva_bench::run_benchmark("array throughput", orva_bench::run); }
