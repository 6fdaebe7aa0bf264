// OrvaLink against a peer that accepts and then says nothing, or trickles its answer: the liveness
// check, the limit, count, name and text queries fail after the transfer time (ten seconds)
// without an answer; a forecast call keeps waiting for its answer as long as the server computes,
// but an answer that has begun must be complete within the transfer time; a liveness check of
// this machine's server gives up after a second; after any exchange that ran out of time, the
// calls of the hold-off fail at once; and a host's load of the library, whose liveness check goes
// unanswered, ends. Each case waits out
// those ten seconds, so each runs as a test of its own (tests/client/CMakeLists.txt).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/link_api.h"
#include "tests/support/recording_listener.h"
#include "tests/support/run_program.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTransferSeconds = 10;
// The liveness check's limit for a server on this machine (OrvaLink's kLocalLivenessMilliseconds).
constexpr double kLocalLivenessSeconds = 1;
// How long OrvaLink holds off after a server that answered nothing (kStartHoldOff).
constexpr double kHoldOffSeconds = 10;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// What the peer does with a request of the operation under test.
enum class Reply { kSilence, kTrickle };

// A stand-in server on the loopback port: it answers the liveness check with true and the maximum
// forecast length with 5, and meets a request of `operation` with silence (the connection stays
// open, nothing is sent) or with the head of an answer followed by one byte every 300 ms. It lets
// go of its connections when it is destroyed.
class StubbornPeer {
 public:
  StubbornPeer(std::string operation, Reply reply)
      : operation_(std::move(operation)), reply_(reply) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 16) != 0) {
      close(fd_);
      fd_ = -1;
      return;
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~StubbornPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) close(fd);
    if (fd_ >= 0) close(fd_);
  }
  bool listening() const { return fd_ >= 0; }
  // When the first byte of the trickled answer went out.
  Clock::time_point trickle_began() {
    std::lock_guard<std::mutex> hold(mutex_);
    return trickle_began_;
  }

 private:
  void serve() {
    const std::function<std::string(const RecordedRequest&)> others =
        scripted({{"Solver-MaxForecastLen", count_response("Solver-MaxForecastLen", 5)}});
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) {
        trickle();
        continue;
      }
      const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      RecordedRequest request;
      if (!read_request(c, &request)) {
        close(c);
        continue;
      }
      if (request.operation() != operation_) {
        const std::string answer = others(request);
        send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
        close(c);
        continue;
      }
      held_.push_back(c);
      if (reply_ == Reply::kTrickle) {
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
            "100000\r\nConnection: close\r\n\r\n<?xml version=\"1.0\"?>";
        send(c, head.data(), head.size(), MSG_NOSIGNAL);
        std::lock_guard<std::mutex> hold(mutex_);
        trickle_began_ = Clock::now();
        trickling_.push_back(c);
      }
    }
  }
  // One byte to every trickled connection, every 300 ms.
  void trickle() {
    if (seconds_since(last_byte_) < 0.3) return;
    last_byte_ = Clock::now();
    for (int c : trickling_) send(c, " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  static bool read_request(int c, RecordedRequest* request) {
    std::string in;
    char buffer[65536];
    size_t split;
    while ((split = in.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      in.append(buffer, static_cast<size_t>(n));
    }
    request->head = in.substr(0, split);
    const std::string key = "Content-Length: ";
    const size_t at = request->head.find(key);
    const size_t length = at == std::string::npos
                              ? 0
                              : std::strtoul(request->head.c_str() + at + key.size(), nullptr, 10);
    request->body = in.substr(split + 4);
    while (request->body.size() < length) {
      const ssize_t n = recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      request->body.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }

  const std::string operation_;
  const Reply reply_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> held_;       // serve thread only, then the destructor
  std::vector<int> trickling_;  // serve thread only
  Clock::time_point last_byte_;
  std::mutex mutex_;
  Clock::time_point trickle_began_;
};

class LinkTimeLimitsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { link_api(); }
  void SetUp() override { use_in_process(env_); }
  const LinkApi& nx = link_api();
  UserEnv env_;
};

struct BoundedQuery {
  const char* name;
  const char* operation;
  std::function<int(const LinkApi&)> call;  // its result: 0 when no answer came
  double limit = kTransferSeconds;          // how long it waits without an answer
};

class BoundedQueryTest : public LinkTimeLimitsTest,
                         public ::testing::WithParamInterface<BoundedQuery> {};

TEST_P(BoundedQueryTest, FailsAfterTheTransferTimeWithoutAnAnswer) {
  const BoundedQuery& q = GetParam();
  StubbornPeer peer(q.operation, Reply::kSilence);
  ASSERT_TRUE(peer.listening());
  const auto start = Clock::now();
  EXPECT_EQ(q.call(nx), 0) << q.name;
  const double waited = seconds_since(start);
  EXPECT_GE(waited, q.limit - 0.5) << q.name;
  EXPECT_LT(waited, q.limit + 1.5) << q.name;
}

char g_text[256];
const unsigned char kModel[] = {1, 2, 3};

INSTANTIATE_TEST_SUITE_P(
    Queries, BoundedQueryTest,
    ::testing::Values(
        BoundedQuery{"LivenessCheck", "Server-IsActive",
                     [](const LinkApi& nx) { return nx.OrvaServerIsActive(nullptr) ? 1 : 0; },
                     kLocalLivenessSeconds},
        BoundedQuery{"LimitQuery", "Solver-MaxInputLen",
                     [](const LinkApi& nx) { return nx.NXSolverMaxInputLen("Alpha"); }},
        BoundedQuery{"SizeQuery", "Solver-MaxParamLen",
                     [](const LinkApi& nx) { return nx.NXSolverMaxParamLen("Alpha", 1, 9, 1, 1); }},
        BoundedQuery{"SolverCount", "Solvers-Count",
                     [](const LinkApi& nx) { return nx.NXNumSolvers(); }},
        BoundedQuery{
            "SolverName", "Solver-Name",
            [](const LinkApi& nx) { return nx.NXGetSolverName(0, g_text, sizeof g_text); }},
        BoundedQuery{"ModelReport", "Solver-ModelReport",
                     [](const LinkApi& nx) {
                       return nx.NXSolverModelReport("Alpha", sizeof g_text, g_text, 3, kModel, 0,
                                                     "", 0, "");
                     }}),
    [](const ::testing::TestParamInfo<BoundedQuery>& info) { return info.param.name; });

// A five-step forecast of 1..20 with the stored address; its result.
int forecast(const LinkApi& nx) {
  double inputs[20], outputs[25], variances[25];
  for (int i = 0; i < 20; ++i) inputs[i] = i + 1;
  return nx.NXSolverCalculateForecasts("Alpha", 1, 20, inputs, 1, 5, outputs, variances, nullptr,
                                       nullptr, 0, nullptr, 0, nullptr);
}

TEST_F(LinkTimeLimitsTest, LoadingEndsAfterOneUnansweredCheck) {
  // The load's liveness check gives up after the local limit; a server that answered nothing is
  // not started again nor waited for (no second check): the host's load of the library ends.
  StubbornPeer peer("Server-IsActive", Reply::kSilence);
  ASSERT_TRUE(peer.listening());
  const std::string report = env_.root().file("report.txt");
  const auto start = Clock::now();
  const ProgramRun run = run_program(build_path("bin/orvalink_load_probe"),
                                     {link_library_path(), report}, env_.environment(), 60);
  const double waited = seconds_since(start);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(read_file(report).find("loaded=1"), std::string::npos) << read_file(report);
  EXPECT_GE(waited, kLocalLivenessSeconds - 0.5);
  EXPECT_LT(waited, kLocalLivenessSeconds + 2);
}

TEST_F(LinkTimeLimitsTest, AfterAnUnansweredCheckCallsFailAtOnceUntilTheHoldOffEnds) {
  StubbornPeer peer("Server-IsActive", Reply::kSilence);
  ASSERT_TRUE(peer.listening());
  auto start = Clock::now();
  EXPECT_EQ(forecast(nx), 0);
  const double first = seconds_since(start);
  EXPECT_GE(first, kLocalLivenessSeconds - 0.5);
  EXPECT_LT(first, kLocalLivenessSeconds + 1.5);
  // Every call with the server's address fails at once while the hold-off lasts: the peer would
  // answer these queries, but none reaches it.
  const struct {
    const char* name;
    std::function<int()> call;
  } calls[] = {
      {"forecast", [&] { return forecast(nx); }},
      {"liveness check", [&] { return nx.OrvaServerIsActive(nullptr) ? 1 : 0; }},
      {"limit query", [&] { return nx.NXSolverMaxForecastLen("Alpha"); }},
  };
  for (const auto& c : calls) {
    start = Clock::now();
    EXPECT_EQ(c.call(), 0) << c.name;
    EXPECT_LT(seconds_since(start), 0.5) << c.name;
  }
  // The first call after the hold-off tries again.
  std::this_thread::sleep_for(std::chrono::duration<double>(kHoldOffSeconds + 0.5));
  start = Clock::now();
  EXPECT_EQ(nx.NXSolverMaxForecastLen("Alpha"), 5) << "the peer answers this query";
  EXPECT_EQ(forecast(nx), 0);
  EXPECT_GE(seconds_since(start), kLocalLivenessSeconds - 0.5) << "a new liveness check";
}

TEST_F(LinkTimeLimitsTest, ForecastKeepsWaitingForItsAnswer) {
  auto peer = std::make_unique<StubbornPeer>("Solver-CalculateForecasts", Reply::kSilence);
  ASSERT_TRUE(peer->listening());
  std::future<int> result = std::async(std::launch::async, [this] { return forecast(nx); });
  EXPECT_EQ(result.wait_for(std::chrono::duration<double>(kTransferSeconds + 2)),
            std::future_status::timeout)
      << "a forecast call gave up on a server that computes";
  peer.reset();  // the connection closes: the call ends as failed
  EXPECT_NE(result.get(), 1);
}

TEST_F(LinkTimeLimitsTest, ForecastAnswerThatTricklesFailsAfterTheTransferTime) {
  StubbornPeer peer("Solver-CalculateForecasts", Reply::kTrickle);
  ASSERT_TRUE(peer.listening());
  const int result = forecast(nx);
  const double after_first_byte = seconds_since(peer.trickle_began());
  EXPECT_NE(result, 1);
  EXPECT_NE(result, 0) << "a failed forecast exchange returns the toolkit's status";
  EXPECT_GE(after_first_byte, kTransferSeconds - 0.5);
  EXPECT_LT(after_first_byte, kTransferSeconds + 2.5);
}

}  // namespace
}  // namespace orva_test
