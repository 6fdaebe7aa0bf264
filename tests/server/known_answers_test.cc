// Answers by heart: once the server has answered a liveness check, a request of exactly the same
// bytes gets exactly the same answer; any other request, a part of that one included, is read
// and answered as usual.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/raw_http.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

std::string http_post(const std::string& envelope) {
  return "POST / HTTP/1.1\r\nHost: localhost:18041\r\n"
         "Content-Type: text/xml; charset=utf-8\r\n"
         "Content-Length: " +
         std::to_string(envelope.size()) + "\r\nConnection: close\r\n\r\n" + envelope;
}

const std::string kIsActive =
    http_post(envelope("<Orva:Server-IsActive><iDummy>0</iDummy></Orva:Server-IsActive>"));

// Sends `bytes` in two pieces, the second after a pause, then reads until the server closes.
HttpReply exchange_in_two(const std::string& bytes, std::size_t first) {
  HttpReply reply;
  const int fd = connect_loopback();
  if (fd < 0) return reply;
  send(fd, bytes.data(), first, MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  send(fd, bytes.data() + first, bytes.size() - first, MSG_NOSIGNAL);
  std::string in;
  char chunk[4096];
  for (ssize_t n; (n = recv(fd, chunk, sizeof chunk, 0)) > 0;) in.append(chunk, n);
  close(fd);
  reply.head = in.substr(0, in.find("\r\n\r\n"));
  reply.body = in.size() > reply.head.size() + 4 ? in.substr(reply.head.size() + 4) : "";
  reply.status = in.compare(0, 9, "HTTP/1.1 ") == 0 ? std::atoi(in.c_str() + 9) : 0;
  return reply;
}

bool says_active(const HttpReply& r) {
  return r.status == 200 && r.body.find(">true</bResult>") != std::string::npos;
}

TEST(KnownAnswers, TheSameRequestGetsTheSameAnswerAndEveryOtherIsReadAsUsual) {
  UserEnv env;
  env.use_fake_core("solver Alpha 5 1 3 1000 1 1 1 1 16 64\n");
  Server server(env);
  ASSERT_TRUE(server.listening());

  const HttpReply first = raw_exchange(kIsActive);
  ASSERT_TRUE(says_active(first)) << first.head << first.body;
  for (int i = 0; i < 3; ++i) {
    const HttpReply again = raw_exchange(kIsActive);
    EXPECT_EQ(again.head, first.head);
    EXPECT_EQ(again.body, first.body);
  }

  // The known request cut short: read as usual, it is incomplete.
  const HttpReply cut = raw_exchange(kIsActive.substr(0, kIsActive.size() - 20));
  EXPECT_FALSE(says_active(cut)) << cut.head << cut.body;
  // The same bytes with another operation's name of the same length in them.
  std::string other = kIsActive;
  const std::size_t at = other.find("Server-IsActive");
  other.replace(at, 15, "Server-IsActivX");
  other.replace(other.find("Server-IsActive", at + 15), 15, "Server-IsActivX");
  const HttpReply unknown = raw_exchange(other);
  EXPECT_EQ(unknown.status, 500) << unknown.head << unknown.body;
  EXPECT_NE(unknown.body.find("not implemented"), std::string::npos) << unknown.body;
  // Another operation, and the known request in two pieces: both read and answered as usual.
  const HttpReply count = raw_exchange(
      http_post(envelope("<Orva:Solvers-Count><iDummy>0</iDummy></Orva:Solvers-Count>")));
  EXPECT_NE(count.body.find("<iCount>1</iCount>"), std::string::npos) << count.body;
  const HttpReply pieces = exchange_in_two(kIsActive, 100);
  EXPECT_EQ(pieces.head, first.head);
  EXPECT_EQ(pieces.body, first.body);
  // And the known request still gets its answer after all of them.
  EXPECT_EQ(raw_exchange(kIsActive).body, first.body);
}

}  // namespace
}  // namespace orva_test
