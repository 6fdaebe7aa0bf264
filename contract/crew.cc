/*
 * Hands numbered rounds of parts to helper threads. start() publishes a round under the mutex and
 * wakes them; they, and later the caller in finish(), claim parts by advancing next_ and add what
 * they did to ended_, and the thread that completes that count wakes the caller. The crew holds
 * one round at a time, so each start() needs its finish() before the next.
 */
#include "contract/crew.h"

#include <algorithm>

#include "contract/check_before_blocking.h"
#include "platform/processors.h"

namespace orva {

Crew::Crew(unsigned helpers) {
  const unsigned cpus = usable_processors();
  const unsigned wanted = std::min({helpers, kMostHelpers, cpus - 1});
  try {
    for (; started_ < wanted; ++started_) helpers_[started_] = std::thread(&Crew::serve, this);
  } catch (...) {  // no thread to be had: the ones started (or the caller alone) do the work
  }
}

Crew::~Crew() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, or a helper between its test and its wait would miss the notify.
    ending_.store(true);
  }
  work_.notify_all();
  for (unsigned k = 0; k < started_; ++k) helpers_[k].join();
}

void Crew::run(unsigned parts, const std::function<void(unsigned)>& part) {
  start(parts, part);
  finish();
}

void Crew::start(unsigned parts, const std::function<void(unsigned)>& part) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    part_ = &part;
    parts_ = parts;
    ended_.store(0, std::memory_order_relaxed);
    ++round_;
    next_.store(std::uint64_t{round_} << 32, std::memory_order_relaxed);
  }
  if (started_ > 0) work_.notify_all();
}

void Crew::finish() {
  take_parts(round_, part_, parts_);
  const auto all_ended = [this] { return ended_.load(std::memory_order_acquire) == parts_; };
  if (!ready_soon(all_ended)) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, all_ended);
  }
}

void Crew::rouse() {
  if (started_ == 0) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++rousing_;
  }
  work_.notify_all();
}

void Crew::take_parts(std::uint32_t round, const std::function<void(unsigned)>* part,
                      unsigned parts) {
  unsigned ended = 0;
  std::uint64_t next = next_.load(std::memory_order_relaxed);
  for (;;) {
    // In round 5 with part 2 next, next_ is 5 * 2^32 + 2: the high half must match and the low
    // half is the part to claim.
    const unsigned k = static_cast<unsigned>(next & 0xffffffffu);
    if (static_cast<std::uint32_t>(next >> 32) != round || k >= parts) break;
    if (!next_.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) continue;
    (*part)(k);  // still alive: the round cannot end before this part has
    ++ended;
    next = next_.load(std::memory_order_relaxed);
  }
  // A late helper's parts may be from an older round, so it must not weigh them against the
  // current ended_.
  if (ended == 0) return;
  // fetch_add gives the count before: of 4 parts, 3 + 1 tells this thread that it finished last.
  if (ended_.fetch_add(ended, std::memory_order_acq_rel) + ended == parts) {
    const std::lock_guard<std::mutex> lock(mutex_);  // the caller checks under the lock
    done_.notify_one();
  }
}

void Crew::serve() {
  std::uint32_t seen = 0;
  std::uint32_t roused = 0;
  const auto next_round = [&] {
    return ending_.load() ||
           static_cast<std::uint32_t>(next_.load(std::memory_order_relaxed) >> 32) != seen;
  };
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return ending_.load() || round_ != seen || rousing_ != roused; });
    roused = rousing_;
    // The round is tested before the end, so work already published is still taken up.
    if (round_ == seen) {
      if (ending_.load()) return;  // ending, with nothing left to do
      lock.unlock();               // roused: work is coming soon
      ready_soon(next_round);
      lock.lock();
      continue;
    }
    seen = round_;
    const std::function<void(unsigned)>* const part = part_;
    const unsigned parts = parts_;
    lock.unlock();
    take_parts(seen, part, parts);
    ready_soon(next_round);
    lock.lock();
  }
}

}  // namespace orva
