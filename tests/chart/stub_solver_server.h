// A stand-in for the server on the fixed port that answers only what loading the plug-in asks:
// the liveness check, the solver count and the solver names. It can refuse a name with a fault,
// which the real server never does.
#ifndef ORVA_TESTS_CHART_STUB_SOLVER_SERVER_H
#define ORVA_TESTS_CHART_STUB_SOLVER_SERVER_H

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace orva_test {

class StubSolverServer {
 public:
  // Serves on 127.0.0.1 at the fixed port until destroyed. A name equal to kFailingName is
  // answered with a SOAP fault.
  explicit StubSolverServer(std::vector<std::string> names);
  ~StubSolverServer();
  StubSolverServer(const StubSolverServer&) = delete;
  StubSolverServer& operator=(const StubSolverServer&) = delete;

  bool listening() const { return fd_ >= 0; }
  // Solver-Name requests served so far.
  int name_requests() const { return name_requests_; }

  static constexpr const char* kFailingName = "\x01";

 private:
  void serve();
  void answer(int connection);

  std::vector<std::string> names_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> name_requests_{0};
  std::thread thread_;
};

}  // namespace orva_test

#endif  // ORVA_TESTS_CHART_STUB_SOLVER_SERVER_H
