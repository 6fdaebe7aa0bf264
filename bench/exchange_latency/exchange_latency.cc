// Exchange latency: sequential "Server-IsActive" exchanges through OrvaLink's liveness check,
// each on a connection of its own, against a bare loopback client and server that connect, send
// and receive the same byte counts and close, measured both as the system places the two sides
// and with both on one CPU (whichever is faster is the floor).
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract/orva_soap.h"
#include "support/bare_loopback.h"
#include "support/private_env.h"
#include "support/report.h"
#include "support/server_process.h"
#include "support/solver_library.h"
#include "support/stats.h"
#include "support/wire_capture.h"

namespace orva_bench {
namespace {

constexpr int kExchanges = 10000;
constexpr int kRounds = 20;  // the two sides take turns, so that both see the same machine
constexpr int kWarmUp = 200;
constexpr double kGoalRatio = 1.3;

int run() {
  PrivateEnv env;
  ServerProcess server;
  const WireBytes wire = capture_exchange([](struct soap* ctx, const char* endpoint) {
    bool active = false;
    const int status = soap_call_Orva__Server_IsActive(ctx, endpoint, nullptr, 0, &active);
    return status == SOAP_OK && active ? 0 : 1;
  });
  if (wire.status != 0) throw std::runtime_error("the server did not answer Server-IsActive");
  BareServer bare(wire.request.size(), wire.response);
  SolverLibrary link("liborvalink.so");
  if (!link.server_is_active) throw std::runtime_error("OrvaLink lacks OrvaServerIsActive");

  std::vector<char> scratch;
  for (int i = 0; i < kWarmUp; ++i) {
    link.server_is_active(nullptr);
    bare_exchange(bare.port(), wire.request, wire.response.size(), &scratch);
  }
  // The bare pair in both placements (as scheduled, and on one CPU), in the same rounds: the
  // floor is the better one.
  std::vector<double> product, scheduled, one_cpu;
  product.reserve(kExchanges);
  scheduled.reserve(kExchanges);
  one_cpu.reserve(kExchanges);
  const auto time_bare = [&](std::vector<double>* times) {
    for (int i = 0; i < kExchanges / kRounds; ++i) {
      const auto start = Clock::now();
      if (!bare_exchange(bare.port(), wire.request, wire.response.size(), &scratch))
        throw std::runtime_error("a bare exchange failed");
      times->push_back(seconds_between(start, Clock::now()));
    }
  };
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kExchanges / kRounds; ++i) {
      const auto start = Clock::now();
      if (!link.server_is_active(nullptr)) throw std::runtime_error("a liveness check failed");
      product.push_back(seconds_between(start, Clock::now()));
    }
    time_bare(&scheduled);
    bare.share_cpu(true);
    time_bare(&one_cpu);
    bare.share_cpu(false);
  }

  const bool pinned_best = median(one_cpu) < median(scheduled);
  const std::vector<double>& floor = pinned_best ? one_cpu : scheduled;
  const std::string bytes = std::to_string(wire.request.size()) + " B out, " +
                            std::to_string(wire.response.size()) + " B back";
  const std::string placements = " (" + micros(median(scheduled)) + " as scheduled, " +
                                 micros(median(one_cpu)) + " on one CPU)";
  const double median_ratio = median(product) / median(floor);
  print_row({"Exchange latency", "median of 10,000 liveness checks (" + bytes + ")",
             micros(median(product)), micros(median(floor)) + " bare loopback" + placements,
             times(median_ratio), goal_text("≤ 1.3×", median_ratio <= kGoalRatio)});
  const double p99_ratio = quantile(product, 0.99) / quantile(floor, 0.99);
  print_row({"Exchange latency", "99th percentile", micros(quantile(product, 0.99)),
             micros(quantile(floor, 0.99)) + " bare loopback", times(p99_ratio), ""});
  return 0;
}

}  // namespace
}  // namespace orva_bench

int main() { return orva_bench::run_benchmark("exchange latency", orva_bench::run); }
