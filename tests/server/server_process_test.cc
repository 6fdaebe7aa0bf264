// The server process from the outside: registration, single instance, exit codes, stopping,
// binding.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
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

// The answer to the stop request must arrive in full before the process ends, so the reply is
// checked first and the exit code after it.
TEST(ServerProcess, StopIsAnsweredThenTheProcessEndsAndServesNoMore) {
  UserEnv env;
  env.use_fake_core(kOneSolver);
  Server server(env);
  ASSERT_TRUE(server.listening());
  const HttpReply reply = post(stop_request());
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("<bResult xsi:type=\"boolean\">true</bResult>"), std::string::npos)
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

// The line begins as it does after a successful bind. What tells the two apart here is the minus
// sign after the words, together with exit code 2.
TEST(ServerProcess, PortTakenMeansTheLineAndExitTwo) {
  int blocker = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  // Lets the bind succeed although connections from earlier tests may still linger on this port in
  // TIME_WAIT.
  setsockopt(blocker, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(kPort);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Binding alone would not be enough: on Linux two sockets that both set SO_REUSEADDR can share a
  // port as long as neither listens.
  ASSERT_EQ(listen(blocker, 1), 0);

  UserEnv env;
  ChildProcess server(build_path("bin/orvahost"), {}, env.environment());
  EXPECT_EQ(server.wait_exit(10), 2);
  const std::string err = server.stderr_text();
  EXPECT_EQ(err.rfind("Socket connection successful -", 0), 0u) << err;
  close(blocker);
}

// Reads the kernel's socket tables, since a successful connection to loopback would not show
// whether other addresses are open too.
TEST(ServerProcess, ListensOnLoopbackOnly) {
  UserEnv env;
  Server server(env);
  ASSERT_TRUE(server.listening());
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  bool found = false;
  while (std::getline(tcp, line)) {
    // local address 0100007F:4679 is 127.0.0.1:18041; state 0A is LISTEN
    if (line.find(":4679 ") != std::string::npos && line.find(" 0A ") != std::string::npos) {
      found = true;
      EXPECT_NE(line.find("0100007F:4679"), std::string::npos) << line;
    }
  }
  std::ifstream tcp6("/proc/net/tcp6");
  while (std::getline(tcp6, line)) {
    // The search covers both address columns, but a listening socket has remote port 0, so a match
    // with state 0A is the local port. The address expected below is ::1, printed in 32-bit words
    // with their bytes swapped; a wildcard address would be all zeros.
    if (line.find(":4679 ") != std::string::npos && line.find(" 0A ") != std::string::npos) {
      found = true;
      EXPECT_NE(line.find("00000000000000000000000001000000:4679"), std::string::npos) << line;
    }
  }
  // Without this the test would pass when no line matched, as neither loop would have checked
  // anything.
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace orva_test
