// Walk-forward against the wire: orva-chart's walk-forward of Naive over 5,000 bars against the
// floor that the wire itself sets. Each bar is one forecast call, which the service makes four
// exchanges (the maximum forecast length, two liveness checks, the forecast), so the floor is
// four bare loopback round trips per bar with the bytes of a liveness check, plus the bytes of
// every bar's forecast exchange at the raw loopback rate; all measured in this run.
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract/orva_soap.h"
#include "support/bare_loopback.h"
#include "support/forecast_request.h"
#include "support/private_env.h"
#include "support/report.h"
#include "support/server_process.h"
#include "support/stats.h"
#include "support/wire_capture.h"
#include "walk_forward/chart_run.h"
#include "walk_forward/price_file.h"

namespace orva_bench {
namespace {

constexpr int kBars = 5000;
constexpr const char* kSolver = "Naive";
constexpr int kForecastLen = 1;  // Naive's minimum, which the plug-in asks for
constexpr int kSeries = 5;       // close, open, high, low and volume, as the plug-in sends them
constexpr int kSamples = 26;     // prefix lengths whose exchanges are captured
constexpr int kRoundTrips = 2000;
constexpr int kRawRepeats = 7;
constexpr int kRepeats = 3;
constexpr double kGoalRatio = 3;

struct Sample {
  int length;
  double bytes;
};

// The five series of `bars`, series-major, for the prefix of `length` bars.
std::vector<double> prefix_matrix(const Bars& bars, int length) {
  const std::vector<float>* series[] = {&bars.close, &bars.open, &bars.high, &bars.low,
                                        &bars.volume};
  std::vector<double> matrix;
  for (const std::vector<float>* s : series)
    matrix.insert(matrix.end(), s->begin(), s->begin() + length);
  return matrix;
}

WireBytes bar_exchange(const Bars& bars, int length) {
  const std::vector<double> matrix = prefix_matrix(bars, length);
  WireBytes wire = capture_forecast_exchange(kSolver, kSeries, length, matrix.data(), kForecastLen,
                                             kBarSeriesNames);
  if (wire.status != 0) throw std::runtime_error("the server did not answer a bar's forecast");
  return wire;
}

// The bytes of every bar's forecast exchange, from `from` to the last bar: captured at evenly
// spaced prefix lengths and linear in between (the text of a value varies little).
double walk_forward_bytes(const Bars& bars, int from, int to) {
  std::vector<Sample> samples;
  for (int k = 0; k < kSamples; ++k) {
    const int length =
        from + static_cast<int>(static_cast<long long>(to - 1 - from) * k / (kSamples - 1));
    const WireBytes wire = bar_exchange(bars, length);
    samples.push_back({length, static_cast<double>(wire.request.size() + wire.response.size())});
  }
  double total = 0;
  std::size_t k = 0;
  for (int i = from; i < to; ++i) {
    while (k + 2 < samples.size() && samples[k + 1].length <= i) ++k;
    const Sample& a = samples[k];
    const Sample& b = samples[k + 1];
    const double t = b.length == a.length ? 0 : double(i - a.length) / (b.length - a.length);
    total += a.bytes + t * (b.bytes - a.bytes);
  }
  return total;
}

// The better of the two placements of a bare pair (bare_loopback.h).
double median_bare_exchange(const WireBytes& wire, int repeats) {
  BareServer bare(wire.request.size(), wire.response);
  return time_bare_exchanges(bare, wire.request, wire.response.size(), repeats).best();
}

int run() {
  PrivateEnv env;
  ServerProcess server;
  const Bars bars = make_bars(kBars);
  const std::string prices = env.root() + "/prices.csv";
  const std::string csv = env.root() + "/backtest.csv";
  write_price_file(prices, bars);
  const int from = kBars / 2;  // Naive's minimum input length is below the middle
  const int calculations = kBars - from;

  const WireBytes liveness = capture_exchange([](struct soap* ctx, const char* endpoint) {
    bool active = false;
    const int status = soap_call_Orva__Server_IsActive(ctx, endpoint, nullptr, 0, &active);
    return status == SOAP_OK && active ? 0 : 1;
  });
  if (liveness.status != 0) throw std::runtime_error("the server did not answer Server-IsActive");
  const double round_trip = median_bare_exchange(liveness, kRoundTrips);
  const WireBytes largest = bar_exchange(bars, kBars - 1);
  const double largest_bytes =
      static_cast<double>(largest.request.size() + largest.response.size());
  const double rate = largest_bytes / median_bare_exchange(largest, kRawRepeats);
  const double bytes = walk_forward_bytes(bars, from, kBars);
  const double floor = 4 * calculations * round_trip + bytes / rate;

  std::vector<double> product;
  for (int r = 0; r < kRepeats; ++r) product.push_back(time_orva_chart(kSolver, prices, csv));
  const double ratio = median(product) / floor;

  char what[120], floor_text[200];
  std::snprintf(what, sizeof what, "%s, %d bars (%d calculations), against the wire", kSolver,
                kBars, calculations);
  std::snprintf(floor_text, sizeof floor_text,
                "%s wire floor: 4 × %s round trips a bar + %.2f GB at %s raw loopback",
                with_unit_auto(floor).c_str(), micros(round_trip).c_str(), bytes / 1e9,
                megabytes_per_second(rate).c_str());
  print_row({"Walk-forward backtest", what, with_unit_auto(median(product)), floor_text,
             times(ratio), goal_text("≤ 3×", ratio <= kGoalRatio)});
  return 0;
}

}  // namespace
}  // namespace orva_bench

int main() { return orva_bench::run_benchmark("walk-forward against the wire", orva_bench::run); }
