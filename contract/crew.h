// A few threads that share the parts of one piece of work after another, for as long as one task
// lasts (the writing or the reading of one large array): started when the task begins and joined
// when it ends, so that no thread outlives the call that made it (the deliverables are libraries
// that their host may unload).
#ifndef ORVA_CONTRACT_CREW_H
#define ORVA_CONTRACT_CREW_H

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace orva {

class Crew {
 public:
  static constexpr unsigned kMostHelpers = 3;

  // Starts up to `helpers` threads (at most kMostHelpers, and fewer when the machine has fewer
  // other CPUs or no thread can be had).
  explicit Crew(unsigned helpers);
  ~Crew();
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // The number of parts that run shares out: the helpers and the calling thread.
  unsigned size() const { return started_ + 1; }

  // Runs part(k) for every k in [0, size()): part 0 on the calling thread, the others on the
  // helpers; returns once all have ended. `part` must not throw.
  void run(const std::function<void(unsigned)>& part);

  // Starts part(k) for every k in [1, size()) on the helpers and returns at once; the caller
  // goes on with other work, and `part` must live until finish() has returned.
  void start(const std::function<void(unsigned)>& part);
  // Waits until the parts that start() began have ended.
  void finish();

 private:
  void serve(unsigned k);

  std::thread helpers_[kMostHelpers];
  unsigned started_ = 0;
  std::mutex mutex_;
  std::condition_variable work_;  // a new piece of work, or the end
  std::condition_variable done_;  // a helper has ended its part
  const std::function<void(unsigned)>* part_ = nullptr;
  std::uint64_t round_ = 0;  // the piece of work being done
  unsigned running_ = 0;     // helpers still on it
  bool ending_ = false;
};

}  // namespace orva

#endif  // ORVA_CONTRACT_CREW_H
