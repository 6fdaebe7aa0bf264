#include "client/start_hold_off.h"

#include <atomic>
#include <cstdint>

namespace orva::link {
namespace {

using Clock = std::chrono::steady_clock;

// When the hold-off ends, in ticks of the steady clock; 0 before the first one. Constant-
// initialised, so the load hook may use it before any other initialiser has run.
std::atomic<std::int64_t> g_held_off_until{0};

std::int64_t now() noexcept { return Clock::now().time_since_epoch().count(); }

}  // namespace

void hold_off_starts() noexcept {
  const std::int64_t span = std::chrono::duration_cast<Clock::duration>(kStartHoldOff).count();
  g_held_off_until.store(now() + span, std::memory_order_relaxed);
}

bool starts_held_off() noexcept {
  const std::int64_t until = g_held_off_until.load(std::memory_order_relaxed);
  return until != 0 && now() < until;
}

}  // namespace orva::link
