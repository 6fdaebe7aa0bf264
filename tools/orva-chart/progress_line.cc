/*
 * Redraws a status line from a second thread, started only on a terminal; the destructor sets the
 * flag, wakes the thread and joins it before printing the total, so the two never write at once.
 */
#include "tools/orva-chart/progress_line.h"

#include <cstdio>

#include "platform/file_system.h"

namespace chart_host {

ProgressLine::ProgressLine(std::string what)
    : what_(std::move(what)), start_(std::chrono::steady_clock::now()) {
  if (orva::standard_error_is_terminal()) thread_ = std::thread(&ProgressLine::run, this);
}

ProgressLine::~ProgressLine() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  thread_.join();
  std::fprintf(stderr, "\r\033[K%s took %.1f s\n", what_.c_str(), elapsed());
}

double ProgressLine::elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressLine::run() {
  static const char kSpinner[] = "|/-\\";
  std::unique_lock<std::mutex> lock(mutex_);
  for (unsigned tick = 0; !done_; ++tick) {
    std::fprintf(stderr, "\r\033[K%s %c %.1f s", what_.c_str(), kSpinner[tick % 4], elapsed());
    std::fflush(stderr);
    // Waiting releases the mutex, which lets the destructor set done_; its notification then ends
    // the wait without the full 200 ms.
    wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return done_; });
  }
}

}  // namespace chart_host
