// A few threads that share out the parts of one piece of work after another, for as long as the
// crew lasts: started when it is made and joined when it is destroyed. Its owner decides how long
// that is (a task such as the writing or the reading of one large array, a call, or the life of a
// library that may keep threads, platform/library_threads.h). Each thread takes the next part not
// yet begun until none is left, so that a thread that starts late (or a CPU that is busy) takes
// fewer parts instead of holding up the rest. Between pieces of work, and while the caller waits
// for the last part, a thread first checks for a short while (giving the CPU away between checks)
// before it blocks: pieces of work that follow each other closely then cost no wake-ups, which
// on a virtual machine take tens of microseconds each.
#ifndef ORVA_CONTRACT_CREW_H
#define ORVA_CONTRACT_CREW_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace orva {

class Crew {
 public:
  static constexpr unsigned kMostHelpers = 3;

  // Starts up to `helpers` threads (at most kMostHelpers, and fewer when the process may run on
  // fewer other processors or no thread can be had).
  explicit Crew(unsigned helpers);
  ~Crew();
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // The helpers and the calling thread.
  unsigned size() const { return started_ + 1; }

  // Runs part(k) for every k in [0, parts), on the helpers and the calling thread; returns once
  // all have ended. `part` must not throw.
  void run(unsigned parts, const std::function<void(unsigned)>& part);

  // Starts the parts on the helpers alone and returns at once; the caller goes on with other work
  // and then calls finish(). `part` must live until finish() has returned.
  void start(unsigned parts, const std::function<void(unsigned)>& part);
  // Takes the parts that no helper has begun, and waits until all have ended.
  void finish();

  // Tells the helpers that work is coming soon (a large message has begun to arrive): those that
  // block wake and check for it for a short while, so that its first piece finds them awake.
  void rouse();

 private:
  void serve();
  // Runs parts of the piece of work `round` until none is left to begin.
  void take_parts(std::uint32_t round, const std::function<void(unsigned)>* part, unsigned parts);

  std::thread helpers_[kMostHelpers];
  unsigned started_ = 0;
  std::mutex mutex_;
  std::condition_variable work_;  // a new piece of work, or the end
  std::condition_variable done_;  // the last part has ended
  // The piece of work being done (under mutex_): its parts, how many have ended, and its number.
  const std::function<void(unsigned)>* part_ = nullptr;
  unsigned parts_ = 0;
  std::atomic<unsigned> ended_{0};
  std::uint32_t round_ = 0;
  std::uint32_t rousing_ = 0;  // counts the calls of rouse (under mutex_)
  // The round in the high half and the next part to begin in the low half, so that a helper that
  // comes late to a round never begins a part of the next one.
  std::atomic<std::uint64_t> next_{0};
  std::atomic<bool> ending_{false};
};

}  // namespace orva

#endif  // ORVA_CONTRACT_CREW_H
