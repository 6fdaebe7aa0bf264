// A stand-in for the server on the fixed port that answers only what loading the plug-in asks:
// the liveness check, the solver count and the solver names. It can refuse a name with a fault,
// which the real server never does. A script for the recording listener.
#ifndef ORVA_TESTS_CHART_STUB_SOLVER_SERVER_H
#define ORVA_TESTS_CHART_STUB_SOLVER_SERVER_H

#include <string>
#include <vector>

#include "tests/support/recording_listener.h"

namespace orva_test {

class StubSolverServer {
 public:
  // Serves on 127.0.0.1 at the fixed port until destroyed. A name equal to kFailingName is
  // answered with a SOAP fault.
  explicit StubSolverServer(std::vector<std::string> names);

  bool listening() const { return listener_.listening(); }
  // Solver-Name requests served so far.
  int name_requests() const;

  static constexpr const char* kFailingName = "\x01";

 private:
  std::string answer(const RecordedRequest& request) const;

  std::vector<std::string> names_;
  RecordingListener listener_;  // last: it calls answer() until it is destroyed
};

}  // namespace orva_test

#endif  // ORVA_TESTS_CHART_STUB_SOLVER_SERVER_H
