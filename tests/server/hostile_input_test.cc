// Requests meant to hurt: absurd sizes, broken or stalled messages, connection floods. The server
// must stay up, answer the next client, and give back the memory.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"

namespace orva_test {
namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const std::string kCount =
    envelope("<Orva:Solvers-Count><iDummy>0</iDummy></Orva:Solvers-Count>");

std::string forecast(int inputs, int len, int outputs, int horizon, const std::string& arrays = "") {
  return envelope("<Orva:Solver-CalculateForecasts><sSolver>Alpha</sSolver><Input>"
                  "<iNumInputs>" + std::to_string(inputs) + "</iNumInputs><iInputLen>" +
                  std::to_string(len) + "</iInputLen><iNumOutputs>" + std::to_string(outputs) +
                  "</iNumOutputs><iForecastLen>" + std::to_string(horizon) + "</iForecastLen>" +
                  arrays + "</Input></Orva:Solver-CalculateForecasts>");
}

int connect_loopback() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(kPort);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.use_fake_core("solver Alpha 12 1 1 2000000000 1 7 1 2 16 64\n");
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening());
  }
  void expect_alive(const char* after) {
    const HttpReply reply = post(kCount);
    EXPECT_EQ(reply.status, 200) << "after " << after;
    EXPECT_TRUE(has(reply.body, "<iCount>1</iCount>")) << "after " << after;
  }
  UserEnv env_;
  std::unique_ptr<Server> server_;
};

TEST_F(Hostile, AbsurdSizesAreAnsweredEmptyWithoutCallingTheLibrary) {
  struct Case {
    const char* what;
    int inputs, len, outputs, horizon;
  } cases[] = {
      {"two billion inputs", 1, 2000000000, 1, 5},
      {"product beyond 32 bits", 70000, 70000, 1, 5},
      {"outputs beyond the budget", 1, 10, 2000000000, 2000000000},
      {"negative length", 1, -10, 1, 5},
      {"negative inputs", -3, 10, 1, 5},
      {"negative outputs", 1, 10, -1, 5},
      {"negative span", 1, 10, 1, -20},
      {"span overflowing int", 1, 2147483647, 1, 2147483647},
      {"span of zero", 1, 10, 1, -10},
      {"INT_MAX everywhere", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {"INT_MIN everywhere", INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {"INT_MIN outputs over a positive span", 1, 10, INT_MIN, 5},
  };
  for (const Case& c : cases) {
    env_.clear_fake_log();
    const std::string request = forecast(c.inputs, c.len, c.outputs, c.horizon);
    const HttpReply reply = post(request);
    EXPECT_EQ(reply.status, 200) << c.what;
    EXPECT_TRUE(has(reply.body, "arrayType=\"xsd:double[0]\"></vdOutputMatrix>")) << c.what;
    EXPECT_FALSE(has(env_.read_fake_log(), "NXSolverCalculateForecasts")) << c.what;
    expect_alive(c.what);
  }
}

std::string items_of(const char* name, int n, double from = 1) {
  std::string xml = std::string("<") + name + " xsi:type=\"SOAP-ENC:Array\" "
                    "SOAP-ENC:arrayType=\"xsd:double[" + std::to_string(n) + "]\">";
  for (int i = 0; i < n; ++i) xml += "<item>" + std::to_string(from + i) + "</item>";
  return xml + "</" + name + ">";
}

TEST_F(Hostile, NegativeForecastLengthIsSizedByTheSpan) {
  // iForecastLen between -iInputLen and 0: the time stamps buffer holds the span only, so only the
  // first span time stamps of the request reach the library.
  env_.clear_fake_log();
  const std::string arrays = items_of("vdInputMatrix", 1000) + items_of("vdDateTime", 1000, 5000);
  const HttpReply reply = post(forecast(1, 1000, 1, -998, arrays));
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_TRUE(has(env_.read_fake_log(), "dates=[5000,5001]")) << env_.read_fake_log();
  EXPECT_EQ(array_items(reply.body, "vdDateTime").size(), 2u) << reply.body;
  expect_alive("a negative forecast length");
}

TEST_F(Hostile, SmallRequestWithHugeLengthIsCheap) {
  const std::string request = forecast(1, 2000000000, 1, 5);
  EXPECT_LT(request.size(), 700u);
  const long before = resident_kb(server_->process().pid());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(post(request).status, 200);
  const long after = resident_kb(server_->process().pid());
  EXPECT_LT(after - before, 20 * 1024) << "kB grown: " << after - before;
}

TEST_F(Hostile, OversizedArraysAreRefusedBeforeAllocating) {
  const std::string dimension_too_big =
      "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[2000000000]\">"
      "<item>1</item></vdInputMatrix>";
  HttpReply reply = post(forecast(1, 10, 1, 5, dimension_too_big));
  EXPECT_EQ(reply.status, 500);
  expect_alive("an array claiming two billion items");

  const std::string claims_more_than_it_sends =
      "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[100000000]\">"
      "<item>1</item><item>2</item></vdInputMatrix>";
  const long before = resident_kb(server_->process().pid());
  reply = post(forecast(1, 2, 1, 1, claims_more_than_it_sends));
  EXPECT_EQ(reply.status, 200);
  EXPECT_TRUE(has(env_.read_fake_log(), "in=[1,2]")) << env_.read_fake_log();
  EXPECT_LT(resident_kb(server_->process().pid()) - before, 20 * 1024);
}

TEST_F(Hostile, TruncatedAndGarbledMessages) {
  const std::string whole = forecast(1, 3, 1, 1,
                                     "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" "
                                     "SOAP-ENC:arrayType=\"xsd:double[3]\"><item>1</item>"
                                     "<item>2</item><item>3</item></vdInputMatrix>");
  const std::string head = "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: text/xml\r\n";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cut in the middle, honest length",
       head + "Content-Length: 200\r\n\r\n" + whole.substr(0, 200)},
      {"cut in the middle, longer length claimed",
       head + "Content-Length: " + std::to_string(whole.size()) + "\r\n\r\n" + whole.substr(0, 300)},
      {"binary noise", head + "Content-Length: 64\r\n\r\n" + std::string(64, '\x01')},
      {"no body at all", head + "Content-Length: 0\r\n\r\n"},
      {"not HTTP", "\x16\x03\x01\x02\x00 hello\r\n\r\n"},
      {"huge header line", "POST / HTTP/1.1\r\nX-Long: " + std::string(100000, 'a') + "\r\n\r\n"},
  };
  for (const auto& [what, bytes] : cases) {
    raw_exchange(bytes);  // may get a fault or a closed connection; either is fine
    expect_alive(what);
  }
}

TEST_F(Hostile, SilentConnectionIsDroppedAndOthersAreServed) {
  const int silent = connect_loopback();
  ASSERT_GE(silent, 0);
  const int half = connect_loopback();
  ASSERT_GE(half, 0);
  const std::string partial = "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 500\r\n\r\n<?xml";
  ASSERT_GT(send(half, partial.data(), partial.size(), MSG_NOSIGNAL), 0);
  // The next client is served once the idle connections have been given up on.
  const auto start = std::chrono::steady_clock::now();
  expect_alive("a silent and a half-sent connection");
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(waited, 120) << "the server did not give up on the stalled connections";
  close(silent);
  close(half);
}

TEST_F(Hostile, ThousandDroppedConnectionsLeaveTheServerWhole) {
  const pid_t pid = server_->process().pid();
  expect_alive("start");
  const long before = resident_kb(pid);
  for (int i = 0; i < 1000; ++i) {
    const int fd = connect_loopback();
    if (fd >= 0) {
      if (i % 2) send(fd, "POST / HTTP/1.1\r\n", 17, MSG_NOSIGNAL);
      close(fd);
    }
  }
  expect_alive("a thousand dropped connections");
  EXPECT_LT(resident_kb(pid) - before, 10 * 1024);
}

TEST_F(Hostile, LargeRequestsReleaseTheirMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#endif
  const pid_t pid = server_->process().pid();
  std::string items;
  for (int i = 0; i < 200000; ++i) items += "<item>" + std::to_string(i) + ".5</item>";
  const std::string request =
      forecast(1, 200000, 1, 10,
               "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[200000]\">" +
                   items + "</vdInputMatrix>");
  ASSERT_EQ(post(request).status, 200);
  const long after_first = resident_kb(pid);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(post(request).status, 200);
  EXPECT_LT(resident_kb(pid) - after_first, 16 * 1024);
}

}  // namespace
}  // namespace orva_test
