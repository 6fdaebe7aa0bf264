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

// True while the last hold-off lasts.
bool starts_held_off() noexcept;

}  // namespace orva::link

#endif  // ORVA_CLIENT_START_HOLD_OFF_H
