// The server process from the outside: registration, single instance, exit codes, stopping,
// binding.
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/test_env.h"

namespace orva_test {
namespace {

// A script with at least one solver keeps the server running; with an empty one it ends at once,
// as NoSolversMeansExitZeroAndNothingListening shows.
const char* kOneSolver = "solver Alpha 5 1 3 1000 1 1 1 1 16 64\n";

std::string stop_request() {
  return envelope("<Orva:Server-Stop><iDummy>0</iDummy></Orva:Server-Stop>");
}

std::string is_active_request() {
  return envelope("<Orva:Server-IsActive><iDummy>0</iDummy></Orva:Server-IsActive>");
}

// Stops the server before reading its error output, so that the text is complete when its lines
// are counted.
TEST(ServerProcess, RegistersItsPathAndReportsTheBind) {
  UserEnv env;
  Server server(env);
  ASSERT_TRUE(server.listening());
  EXPECT_EQ(env.server_path_value(), build_path("bin/orvahost"));
  ASSERT_EQ(post(stop_request()).status, 200);
  EXPECT_EQ(server.process().wait_exit(10), 0);
  const std::string err = server.process().stderr_text();
  EXPECT_EQ(err.rfind("Socket connection successful ", 0), 0u) << err;
  // The first newline has to be the last character, which rules out a second line. For empty text
  // both sides would be npos and agree, but then the prefix check above fails.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "exactly one line: " << err;
}

// The second process still writes the registered path before it gives up, so the value is right
// again even though that process never serves.
TEST(ServerProcess, SecondInstanceRewritesThePathAndExitsWithOne) {
  UserEnv env;
  Server first(env);
  ASSERT_TRUE(first.listening());
  // Make the registered value differ, so that the second start visibly rewrites it.
  const std::string value_file =
      env.config_home() + "/Zentor/Orva/Vavarira Duvara/SOAP Server/ServerPath";
  write_file(value_file, "something else");

  // Started as a plain child process, because this one is expected to exit and not to listen.
  ChildProcess second(build_path("bin/orvahost"), {}, env.environment());
  EXPECT_EQ(second.wait_exit(10), 1);
  EXPECT_EQ(env.server_path_value(), build_path("bin/orvahost"));
  EXPECT_TRUE(second.stderr_text().empty());
  // The first one serves on, undisturbed.
  EXPECT_EQ(post(is_active_request()).status, 200);
  EXPECT_TRUE(first.process().running());
}

TEST(ServerProcess, NoSolversMeansExitZeroAndNothingListening) {
  UserEnv env;
  env.use_fake_core("");
  ChildProcess server(build_path("bin/orvahost"), {}, env.environment());
  EXPECT_EQ(server.wait_exit(10), 0);
  EXPECT_FALSE(port_open());
  EXPECT_TRUE(server.stderr_text().empty());
}

TEST(ServerProcess, StopIsAnsweredThenTheProcessEndsAndServesNoMore) {
  UserEnv env;
  env.use_fake_core(kOneSolver);
  Server server(env);
  ASSERT_TRUE(server.listening());
  const HttpReply reply = post(stop_request());
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("<bResult xsi:type=\"xsd:boolean\">true</bResult>"), std::string::npos)
      << reply.body;
  EXPECT_EQ(server.process().wait_exit(10), 0);
  EXPECT_EQ(post(is_active_request()).status, 0) << "nothing answers after the stop";
  // The shutdown closed the solver folder with a null path.
  EXPECT_NE(env.read_fake_log().find("NXCloseSolverPath null"), std::string::npos);
}

TEST(ServerProcess, ArgumentsAreIgnored) {
  UserEnv env;
  Server server(env, {"--help", "-x", "ModelDrv", "/nonexistent"});
  ASSERT_TRUE(server.listening());
  EXPECT_EQ(post(is_active_request()).status, 200);
  ASSERT_EQ(post(stop_request()).status, 200);
  EXPECT_EQ(server.process().wait_exit(10), 0);
}

// A socket listening on `address` (numeric, either family) at the server's port, or -1 when the
// address cannot be bound here (no IPv6 loopback).
int listen_on(const char* address) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(address, std::to_string(kPort).c_str(), &hints, &found) != 0) return -1;
  int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (found->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  if (bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, 1) != 0) {
    close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  return fd;
}

bool has_ipv6_loopback() {
  const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

// Either loopback address held by another program: the server says so and exits with 2.
TEST(ServerProcess, PortTakenOnEitherLoopbackMeansTheLinesAndExitTwo) {
  for (const char* taken : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(taken);
    const int blocker = listen_on(taken);
    if (blocker < 0) {
      ASSERT_STREQ(taken, "::1") << "the IPv4 loopback is always there";
      ASSERT_FALSE(has_ipv6_loopback());
      continue;
    }
    UserEnv env;
    ChildProcess server(build_path("bin/orvahost"), {}, env.environment());
    EXPECT_EQ(server.wait_exit(10), 2);
    const std::string err = server.stderr_text();
    EXPECT_EQ(err.rfind("Socket connection successful -", 0), 0u) << err;
    const std::string shown = std::string(taken) == "::1" ? "[::1]" : taken;
    // The blocker is this test's: the port is held by the user who runs it.
    const passwd* me = getpwuid(geteuid());
    ASSERT_NE(me, nullptr);
    EXPECT_NE(err.find("Cannot listen on " + shown + ":18041: Address already in use (the port " +
                       "is held by " + me->pw_name + ")\n"),
              std::string::npos)
        << err;
    close(blocker);
  }
}

// The server listens on the loopback addresses only, on both of them where the machine has IPv6,
// and answers on each.
TEST(ServerProcess, ListensOnBothLoopbacksOnly) {
  UserEnv env;
  Server server(env);
  ASSERT_TRUE(server.listening());
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  int v4 = 0, v6 = 0;
  while (std::getline(tcp, line)) {
    // local address 0100007F:4679 is 127.0.0.1:18041; state 0A is LISTEN
    if (line.find(":4679 ") != std::string::npos && line.find(" 0A ") != std::string::npos) {
      ++v4;
      EXPECT_NE(line.find("0100007F:4679"), std::string::npos) << line;
    }
  }
  std::ifstream tcp6("/proc/net/tcp6");
  while (std::getline(tcp6, line)) {
    if (line.find(":4679 ") != std::string::npos && line.find(" 0A ") != std::string::npos) {
      ++v6;
      EXPECT_NE(line.find("00000000000000000000000001000000:4679"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(v4, 1);
  EXPECT_EQ(v6, has_ipv6_loopback() ? 1 : 0);
  for (const char* address : {"127.0.0.1", "::1"}) {
    if (std::string(address) == "::1" && !has_ipv6_loopback()) continue;
    SCOPED_TRACE(address);
    const HttpReply reply =
        raw_exchange("GET /?wsdl HTTP/1.1\r\nHost: localhost:18041\r\n\r\n", kPort, address);
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("definitions"), std::string::npos);
  }
}

}  // namespace
}  // namespace orva_test
