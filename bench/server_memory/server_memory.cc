// Server memory: the server's resident size after 100 and after 10,000 forecast requests of
// 10,000 points, each the exact request that OrvaLink sends for such a call (recorded once and
// replayed over loopback), the answer read in full every time.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/bare_loopback.h"
#include "support/forecast_request.h"
#include "support/loopback.h"
#include "support/private_env.h"
#include "support/report.h"
#include "support/server_process.h"
#include "support/stats.h"

namespace orva_bench {
namespace {

constexpr int kPoints = 10000;
constexpr int kEarly = 100;
constexpr int kLate = 10000;
constexpr double kGoalGrowth = 1.10;

int run() {
  PrivateEnv env;
  ServerProcess server;
  const long idle = server.resident_kib();
  const WireBytes wire = capture_forecast_exchange("Naive", price_series(kPoints), 1);
  if (wire.status != 0) throw std::runtime_error("the server did not answer the forecast");
  std::vector<char> scratch;
  long early = 0;
  const auto start = Clock::now();
  for (int i = 1; i <= kLate; ++i) {
    // Every answer is the whole answer of the first exchange (its length includes the headers).
    if (!bare_exchange(kServerPort, wire.request, wire.response.size(), &scratch) ||
        std::string(scratch.data(), wire.response.size()) != wire.response)
      throw std::runtime_error("request " + std::to_string(i) + " was not answered in full");
    if (i == kEarly) early = server.resident_kib();
  }
  const double seconds = seconds_between(start, Clock::now());
  const long late = server.resident_kib();
  if (idle <= 0 || early <= 0 || late <= 0)
    throw std::runtime_error("cannot read the server's resident size");
  const double growth = static_cast<double>(late) / static_cast<double>(early);
  char what[160];
  std::snprintf(
      what, sizeof what,
      "resident after 10,000 requests of 10,000 points (%.1f MB in, %.1f MB out; idle %s; "
      "%s a request)",
      wire.request.size() / 1e6, wire.response.size() / 1e6,
      mebibytes(static_cast<double>(idle)).c_str(), with_unit_auto(seconds / kLate).c_str());
  print_row({"Server memory", what, mebibytes(static_cast<double>(late)),
             mebibytes(static_cast<double>(early)) + " after 100", times(growth),
             goal_text("≤ 1.10×", growth <= kGoalGrowth)});
  return 0;
}

}  // namespace
}  // namespace orva_bench

int main() { return orva_bench::run_benchmark("server memory", orva_bench::run); }
