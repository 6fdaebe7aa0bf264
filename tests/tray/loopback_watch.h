// Watches every packet on the loopback interface of the test's network namespace and counts
// those that carry a given text, so that a test can tell whether some request went over the
// wire at all. Needs the right to open a packet socket (root in the namespace).
#ifndef ORVA_TESTS_TRAY_LOOPBACK_WATCH_H
#define ORVA_TESTS_TRAY_LOOPBACK_WATCH_H

#include <atomic>
#include <string>
#include <thread>

namespace orva_test {

class LoopbackWatch {
 public:
  explicit LoopbackWatch(std::string text);
  ~LoopbackWatch();
  LoopbackWatch(const LoopbackWatch&) = delete;
  LoopbackWatch& operator=(const LoopbackWatch&) = delete;

  // False when packets cannot be watched here.
  bool ok() const { return fd_ >= 0; }
  // Packets seen so far that carry the text (each one is counted as sent and as received).
  int seen() const { return seen_.load(); }

 private:
  void watch();

  std::string text_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> seen_{0};
  std::thread thread_;
};

}  // namespace orva_test

#endif  // ORVA_TESTS_TRAY_LOOPBACK_WATCH_H
