// A client that sends its request a little at a time holds the one-at-a-time server for no longer
// than the transfer time: ten seconds after the request's first byte the connection is dropped,
// however steadily the bytes keep coming, and the next client is answered at once. Each case waits
// out those ten seconds, so each runs as a test of its own (tests/server/CMakeLists.txt).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "tests/support/test_env.h"

namespace orva_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTransferSeconds = 10;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// True once the server has closed its side (or reset the connection); what it sent before that
// (a fault, say) is read and dropped.
bool closed_by_server(int fd) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) return true;
  }
}

struct Trickle {
  const char* what;
  std::string first;  // sent at once
  std::string piece;  // then sent again and again
  int gap_ms;         // between pieces
  // Whether the request could only be ended by its time: a flood may meet the toolkit's own
  // bound on a message's length first.
  bool only_by_time = true;
  // Whether the server has answered a liveness check first, and so compares the first bytes of
  // every request with that one's before it reads them.
  bool after_a_known_answer = false;
};

class TrickleTest : public ::testing::TestWithParam<Trickle> {
 protected:
  void SetUp() override {
    env_.use_fake_core("solver Alpha 5 1 3 1000 1 1 1 1 16 64\n");
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening());
  }
  UserEnv env_;
  std::unique_ptr<Server> server_;
};

TEST_P(TrickleTest, IsDroppedAfterTheTransferTimeAndTheNextClientIsServed) {
  const Trickle& t = GetParam();
  if (t.after_a_known_answer) {
    const std::string check =
        envelope("<Orva:Server-IsActive><iDummy>0</iDummy></Orva:Server-IsActive>");
    ASSERT_EQ(post(check).status, 200);
    ASSERT_EQ(post(check).status, 200);
  }
  const int fd = connect_loopback();
  ASSERT_GE(fd, 0);
  const auto first_byte = Clock::now();
  ASSERT_EQ(send(fd, t.first.data(), t.first.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(t.first.size()));
  double dropped_after = -1;
  while (seconds_since(first_byte) < 3 * kTransferSeconds) {
    // A gap of 0 sends whenever the server can take more.
    pollfd p{fd, static_cast<short>(POLLIN | (t.gap_ms == 0 ? POLLOUT : 0)), 0};
    poll(&p, 1, t.gap_ms == 0 ? 10 : t.gap_ms);
    const bool refused =
        send(fd, t.piece.data(), t.piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
        errno != EAGAIN && errno != EWOULDBLOCK;
    if (refused || closed_by_server(fd)) {
      dropped_after = seconds_since(first_byte);
      break;
    }
  }
  close(fd);
  ASSERT_GE(dropped_after, 0) << t.what << ": still connected after 30 s";
  if (t.only_by_time) {
    EXPECT_GE(dropped_after, kTransferSeconds - 0.5) << t.what;
  }
  EXPECT_LT(dropped_after, kTransferSeconds + 2.5) << t.what;

  const auto asked = Clock::now();
  const HttpReply reply =
      post(envelope("<Orva:Solvers-Count><iDummy>0</iDummy></Orva:Solvers-Count>"));
  EXPECT_EQ(reply.status, 200) << t.what;
  EXPECT_LT(seconds_since(asked), 1.0) << t.what << ": the next client waited";
}

const std::string kEnvelopeStart =
    "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:Orva=\"http://localhost:18041\"><SOAP-ENV:Body><Orva:Solvers-Count><iDummy>0";

std::string case_name(const ::testing::TestParamInfo<Trickle>& info) {
  static const char* const names[] = {"HeaderByteByByte", "BodyByteByByte", "EndlessBody",
                                      "FloodingBody", "StalledHeadAfterAKnownAnswer"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TrickleTest,
    ::testing::Values(
        Trickle{"a header byte every 300 ms", "POST / HTTP/1.1\r\nX-Slow: ", "a", 300},
        Trickle{
            "a body byte every 300 ms",
            "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100000\r\n\r\n" + kEnvelopeStart,
            "0", 300},
        Trickle{"an endless body",
                "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100000000000\r\n\r\n" +
                    kEnvelopeStart + "</iDummy>",
                std::string(4096, ' '), 5},
        Trickle{"an endless body as fast as it goes",
                "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100000000000\r\n\r\n" +
                    kEnvelopeStart + "</iDummy>",
                std::string(65536, ' '), 0, false},
        Trickle{"a request line and then nothing, once a liveness check is known",
                "POST / HTTP/1.1\r\n", "", 300, true, true}),
    case_name);

}  // namespace
}  // namespace orva_test
