// Many connections at once: the server gathers requests from all of its open connections and
// serves whichever is complete first, so that silent, trickling and stalled clients hold only
// their own connections, never a normal client.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_env.h"

namespace orva_test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kCount = envelope("<Orva:Solvers-Count><iDummy>0</iDummy></Orva:Solvers-Count>");

TEST(ManyConnections, ANormalClientIsAnsweredWhileOthersAreSilentTrickleOrStall) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
  setrlimit(RLIMIT_NOFILE, &files);
  const int silent_count = files.rlim_cur >= 2048 ? 1000 : 500;

  UserEnv env;
  env.use_fake_core("solver Alpha 5 1 3 1000 1 1 1 1 16 64\n");
  Server server(env);
  ASSERT_TRUE(server.listening());

  std::vector<int> silent, trickling, stalled;
  for (int i = 0; i < silent_count; ++i) {
    const int fd = connect_loopback();
    ASSERT_GE(fd, 0) << i;
    silent.push_back(fd);
  }
  const std::string head = "POST / HTTP/1.1\r\nHost: localhost\r\n";
  for (int i = 0; i < 10; ++i) {
    const int fd = connect_loopback();
    ASSERT_GE(fd, 0);
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    stalled.push_back(fd);
  }
  for (int i = 0; i < 100; ++i) {
    const int fd = connect_loopback();
    ASSERT_GE(fd, 0);
    trickling.push_back(fd);
  }
  // The trickling clients send their heads a byte every 100 ms.
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    for (std::size_t at = 0; !done; at = (at + 1) % head.size()) {
      for (const int fd : trickling) send(fd, head.data() + at, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  std::vector<double> ms;
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::seconds(3)) {
    const auto asked = Clock::now();
    const HttpReply reply = post(kCount);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("<iCount>1</iCount>"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  done = true;
  trickle.join();
  std::sort(ms.begin(), ms.end());
  std::printf(
      "%zu requests beside %d silent, 100 trickling and 10 stalled connections: "
      "median %.2f ms, slowest %.2f ms\n",
      ms.size(), silent_count, ms[ms.size() / 2], ms.back());
  // A held server would keep a client for the transfer time (10 s) per connection ahead of it.
  EXPECT_LT(ms.back(), 2000);
  for (const auto* fds : {&silent, &trickling, &stalled})
    for (const int fd : *fds) close(fd);
}

}  // namespace
}  // namespace orva_test
