#include "client/start_hold_off.h"

#include <atomic>
#include <cstdint>

namespace orva::link {
namespace {

using Clock = std::chrono::steady_clock;

// When the hold-off ends, in ticks of the steady clock; 0 before the first one. Constant-
// initialised, so the load hook may use it before any other initialiser has run.
std::atomic<std::int64_t> g_held_off_until{0};
// The same for exchanges (a server that answered nothing).
std::atomic<std::int64_t> g_exchanges_held_off_until{0};

std::int64_t now() noexcept { return Clock::now().time_since_epoch().count(); }

std::int64_t end_of_span() noexcept {
  return now() + std::chrono::duration_cast<Clock::duration>(kStartHoldOff).count();
}

bool lasts(const std::atomic<std::int64_t>& until) noexcept {
  const std::int64_t t = until.load(std::memory_order_relaxed);
  return t != 0 && now() < t;
}

}  // namespace

void hold_off_starts() noexcept {
  g_held_off_until.store(end_of_span(), std::memory_order_relaxed);
}

bool starts_held_off() noexcept { return lasts(g_held_off_until) || exchanges_held_off(); }

void hold_off_exchanges() noexcept {
  g_exchanges_held_off_until.store(end_of_span(), std::memory_order_relaxed);
}

bool exchanges_held_off() noexcept { return lasts(g_exchanges_held_off_until); }

}  // namespace orva::link
