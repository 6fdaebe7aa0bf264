// The brief check that every wait of this system makes before it blocks: for its peer on the
// socket, and for the threads of a crew. The peer is on this machine and usually answers within
// microseconds, and the parts of one message's work follow each other closely; a thread that
// blocks at once lets its CPU fall idle, and waking a thread on an idle CPU costs more than a
// whole small exchange (tens of microseconds on a virtual machine). The checks give the CPU away
// between them, so that whatever they wait for runs meanwhile on the same CPU.
#ifndef ORVA_CONTRACT_CHECK_BEFORE_BLOCKING_H
#define ORVA_CONTRACT_CHECK_BEFORE_BLOCKING_H

#include <chrono>
#include <thread>

namespace orva {

constexpr auto kCheckBeforeBlocking = std::chrono::microseconds(200);

// Checks `ready()` until it holds or `check` (kCheckBeforeBlocking) has passed; whether it holds.
template <typename Ready>
bool ready_soon(Ready ready, std::chrono::nanoseconds check = kCheckBeforeBlocking) {
  const auto end = std::chrono::steady_clock::now() + check;
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::yield();
  }
}

}  // namespace orva

#endif  // ORVA_CONTRACT_CHECK_BEFORE_BLOCKING_H
