#include "client/call_crew.h"

#include "platform/library_threads.h"

namespace orva::link {
namespace {

// The crew that stays, made by the first call that borrows it.
struct StayingCrew {
  std::mutex borrowed;  // held by the call that has it
  Crew* crew = nullptr;
  unsigned long process = 0;  // that started its helpers

  // Destroyed when the library is unloaded or the process ends, when no call can be running: the
  // helpers end and are waited for. A forked child leaves its parent's crew as it is.
  ~StayingCrew() {
    if (crew && process == current_process_id()) delete crew;
  }
};

StayingCrew g_staying;

}  // namespace

CallCrew::CallCrew() {
  if (library_may_keep_threads()) {
    std::unique_lock<std::mutex> lock(g_staying.borrowed, std::try_to_lock);
    if (lock.owns_lock()) {
      const unsigned long process = current_process_id();
      if (!g_staying.crew || g_staying.process != process) {
        // None yet, or one whose helpers stayed in the parent of this process (left to it).
        g_staying.crew = new Crew(Crew::kMostHelpers);
        g_staying.process = process;
      }
      borrowed_ = std::move(lock);
      crew_ = g_staying.crew;
      return;
    }
  }
  own_.emplace(Crew::kMostHelpers);
  crew_ = &*own_;
}

}  // namespace orva::link
