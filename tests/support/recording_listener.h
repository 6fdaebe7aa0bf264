// A stand-in server on the loopback port that records every request it is sent and answers with
// whatever a test scripts, for tests that must see the exact bytes a client sends or must hand it
// answers that the real server never gives.
#ifndef ORVA_TESTS_SUPPORT_RECORDING_LISTENER_H
#define ORVA_TESTS_SUPPORT_RECORDING_LISTENER_H

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_env.h"

namespace orva_test {

struct RecordedRequest {
  std::string head;  // request line and headers
  std::string body;  // the envelope
  // The local name of the Body's first element ("Server-IsActive"), or "" when there is none.
  std::string operation() const;
  // The URI that the request binds to the prefix of its operation element.
  std::string service_uri() const;
};

// Serves one connection at a time on 127.0.0.1:port from a thread of its own, until it is
// destroyed. Each request (head and Content-Length body) is recorded, then answered with the
// complete HTTP message that `answer` returns; an empty text closes the connection unanswered.
class RecordingListener {
 public:
  using Answer = std::function<std::string(const RecordedRequest&)>;
  explicit RecordingListener(Answer answer, int port = kPort);
  ~RecordingListener();
  RecordingListener(const RecordingListener&) = delete;
  RecordingListener& operator=(const RecordingListener&) = delete;

  bool listening() const { return fd_ >= 0; }
  std::vector<RecordedRequest> requests() const;
  // The operations of the recorded requests, in order.
  std::vector<std::string> operations() const;
  // The last recorded request of `operation`; an empty one when there is none.
  RecordedRequest last(const std::string& operation) const;
  void clear();

 private:
  void serve();
  void serve_connection(int connection);

  Answer answer_;
  int fd_ = -1;
  int stop_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  std::thread thread_;
};

// A complete HTTP 200 answer carrying `body` in a SOAP envelope whose service prefix "Orva" is
// bound to `service_uri`.
std::string soap_answer(const std::string& body,
                        const std::string& service_uri = "http://localhost:18041");
// A complete HTTP 500 answer carrying a SOAP fault.
std::string fault_answer(const std::string& code, const std::string& text);

// Answers by operation: the response body scripted for the request's operation, in an envelope
// bound to the request's own service URI; an unscripted operation gets a client fault. Every
// script answers "Server-IsActive" with true unless it scripts that operation itself.
RecordingListener::Answer scripted(std::map<std::string, std::string> bodies);

// The response element of a count operation ("Solver-MaxForecastLen") carrying `count`.
std::string count_response(const std::string& operation, int count);

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_RECORDING_LISTENER_H
