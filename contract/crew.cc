#include "contract/crew.h"

#include <algorithm>

namespace orva {

Crew::Crew(unsigned helpers) {
  const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
  const unsigned wanted = std::min({helpers, kMostHelpers, cpus - 1});
  try {
    for (; started_ < wanted; ++started_)
      helpers_[started_] = std::thread(&Crew::serve, this, started_ + 1);
  } catch (...) {  // no thread to be had: the ones started (or the caller alone) do the work
  }
}

Crew::~Crew() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  work_.notify_all();
  for (unsigned k = 0; k < started_; ++k) helpers_[k].join();
}

void Crew::run(const std::function<void(unsigned)>& part) {
  start(part);
  part(0);
  finish();
}

void Crew::start(const std::function<void(unsigned)>& part) {
  if (started_ == 0) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    part_ = &part;
    running_ = started_;
    ++round_;
  }
  work_.notify_all();
}

void Crew::finish() {
  if (started_ == 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
  part_ = nullptr;
}

void Crew::serve(unsigned k) {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return ending_ || round_ != seen; });
    if (round_ == seen) return;  // ending, with nothing left to do
    seen = round_;
    const std::function<void(unsigned)>* part = part_;
    lock.unlock();
    (*part)(k);
    lock.lock();
    if (--running_ == 0) done_.notify_one();
  }
}

}  // namespace orva
