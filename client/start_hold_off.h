// The hold-off after a failed auto-start: a server that is gone costs one wait, not one per call.
#ifndef ORVA_CLIENT_START_HOLD_OFF_H
#define ORVA_CLIENT_START_HOLD_OFF_H

#include <chrono>

namespace orva::link {

// How long after an auto-start that found no server, even after its wait, the later sequences
// neither launch nor wait.
constexpr std::chrono::seconds kStartHoldOff{10};

// Process-wide, for every thread. Starts the hold-off now.
void hold_off_starts() noexcept;

// True while the last hold-off lasts, either kind.
bool starts_held_off() noexcept;

// The hold-off after a server that answered nothing: once an exchange with the server's address
// ran out of time waiting for its peer (a server that is stopped or deadlocked, or a program on
// the port that accepts and never answers), every exchange with that address for the next
// kStartHoldOff fails at once, without connecting: no launch, no wait, no check. Process-wide.
// Starts it now (and the hold-off of starts with it).
void hold_off_exchanges() noexcept;

// True while the last hold-off of exchanges lasts.
bool exchanges_held_off() noexcept;

}  // namespace orva::link

#endif  // ORVA_CLIENT_START_HOLD_OFF_H
