// The crew that writes and reads the large arrays of a forecast call (contract/crew.h).
//
// Starting a crew's threads and ending them each cost about as much as a small exchange (tens of
// microseconds on a virtual machine, more when a helper has blocked and must be woken to end),
// and a walk-forward makes one forecast call per bar. Where the platform lets a library keep
// threads between its calls (platform/library_threads.h), one crew therefore stays for the
// library's life: each call borrows it, and a call that finds it borrowed (by another thread)
// makes a crew of its own for its duration, as every call does where the platform does not let
// threads stay. Between calls the staying crew's helpers block, once their brief check is over;
// they end when the library is unloaded or the process ends. A child forked off a process with
// the crew has none of its threads and leaves it alone.
#ifndef ORVA_CLIENT_CALL_CREW_H
#define ORVA_CLIENT_CALL_CREW_H

#include <mutex>
#include <optional>

#include "contract/crew.h"

namespace orva::link {

class CallCrew {
 public:
  // Borrows the staying crew or starts one for this call. Throws std::bad_alloc when the staying
  // crew cannot be made.
  CallCrew();
  // Gives the staying crew back, or ends this call's own.
  ~CallCrew() = default;
  CallCrew(const CallCrew&) = delete;
  CallCrew& operator=(const CallCrew&) = delete;

  Crew& crew() { return *crew_; }

 private:
  std::unique_lock<std::mutex> borrowed_;
  std::optional<Crew> own_;
  Crew* crew_ = nullptr;
};

}  // namespace orva::link

#endif  // ORVA_CLIENT_CALL_CREW_H
