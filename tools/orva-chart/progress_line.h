// A line on standard error that shows that a long call is working and for how long, redrawn
// in place by a thread of its own while the call runs. Only on a terminal; elsewhere nothing.
#ifndef ORVA_TOOLS_ORVA_CHART_PROGRESS_LINE_H
#define ORVA_TOOLS_ORVA_CHART_PROGRESS_LINE_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace chart_host {

class ProgressLine {
 public:
  // Starts showing "<what> ... <elapsed>" when standard error is a terminal.
  explicit ProgressLine(std::string what);
  // Stops, and replaces the line by "<what> took <elapsed>".
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

 private:
  void run();
  double elapsed() const;

  const std::string what_;
  const std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_PROGRESS_LINE_H
