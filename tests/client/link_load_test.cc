// Loading OrvaLink: the auto-start sequence of its load hook, seen from a program that loads the
// library with dlopen (a fresh process per case).
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/launched_servers.h"
#include "tests/support/launcher.h"
#include "tests/support/link_api.h"
#include "tests/support/recording_listener.h"
#include "tests/support/run_program.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

using Report = std::map<std::string, std::string>;

const std::vector<std::string> kTwoChecks = {"Server-IsActive", "Server-IsActive"};

class LinkLoadTest : public ::testing::Test {
 protected:
  // Loads the library in a fresh probe process with this test's per-user state; `extra` asks the
  // probe for more (see load_probe.cc).
  static Report load(const UserEnv& env, const std::vector<std::string>& extra = {}) {
    const std::string report_path = env.root().file("report.txt");
    std::vector<std::string> args{link_library_path(), report_path};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramRun run =
        run_program(build_path("bin/orvalink_load_probe"), args, env.environment());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "") << "the library writes nothing";
    Report report;
    std::ifstream in(report_path);
    std::string line;
    while (std::getline(in, line)) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) report[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return report;
  }

  static long load_ms(const Report& r) { return r.count("load_ms") ? std::stol(r.at("load_ms")) : -1; }

  // A launcher registered as the server program, in a folder and under a name with spaces.
  static Launcher registered_launcher(const UserEnv& env, bool then_server) {
    Launcher launcher(env.root().file("folder with spaces/orva host launcher"),
                      env.root().file("launches.log"), then_server);
    register_server_path(env, launcher.path());
    return launcher;
  }

  UserEnv env_;
};

TEST_F(LinkLoadTest, WithAServerAnsweringChecksTwiceAndLaunchesNothing) {
  Launcher launcher = registered_launcher(env_, false);
  RecordingListener listener(scripted({}));
  ASSERT_TRUE(listener.listening());

  const Report report = load(env_);

  EXPECT_EQ(report.at("loaded"), "1");
  EXPECT_EQ(listener.operations(), kTwoChecks);
  for (const RecordedRequest& r : listener.requests()) {
    EXPECT_EQ(r.head.substr(0, 16), "POST / HTTP/1.1\r");
    EXPECT_NE(r.body.find("<iDummy>0</iDummy>"), std::string::npos) << r.body;
    EXPECT_EQ(r.service_uri(), "http://localhost:18041");
  }
  EXPECT_TRUE(launcher.starts().empty());
}

TEST_F(LinkLoadTest, WithNoServerAndNothingRegisteredWaitsASecondAndStillLoads) {
  const Report report = load(env_);

  EXPECT_EQ(report.at("loaded"), "1");
  EXPECT_GE(load_ms(report), 1000);
  EXPECT_EQ(report.at("children"), "0");
}

// No server answers the first check; the registered program is launched once, as one program path
// (spaces and all) with no arguments, one second passes, and a second check follows. The load
// succeeds whatever that check says.
TEST_F(LinkLoadTest, WithNoServerLaunchesTheRegisteredProgramOnceThenChecksAgain) {
  for (const bool second_check_answered : {true, false}) {
    SCOPED_TRACE(second_check_answered ? "a server answers the second check" : "nothing answers");
    UserEnv env;
    Launcher launcher = registered_launcher(env, false);
    std::atomic<int> seen{0};
    RecordingListener listener([&](const RecordedRequest& r) {
      // The first exchange fails: the connection closes unanswered.
      if (seen++ == 0 || !second_check_answered) return std::string();
      return scripted({})(r);
    });

    const Report report = load(env);

    EXPECT_EQ(report.at("loaded"), "1");
    EXPECT_GE(load_ms(report), 1000);
    EXPECT_EQ(launcher.starts(), std::vector<std::string>{"launched 0"});
    EXPECT_EQ(listener.operations(), kTwoChecks);
    EXPECT_EQ(report.at("zombies"), "0");
  }
}

// A path of `length` characters under `base`, in folders short enough for any file system.
std::string path_of_length(const std::string& base, size_t length) {
  std::string path = base;
  while (length - path.size() > 101) path += "/" + std::string(99, 'd');
  path += "/" + std::string(length - path.size() - 1, 'p');
  return path;
}

// The registered value is read into a buffer of 260 bytes: a path that does not fit with its
// terminator counts as not registered.
TEST_F(LinkLoadTest, RegisteredPathsLongerThanTheValueBufferAreNotLaunched) {
  const struct {
    size_t length;
    size_t starts;
  } cases[] = {{259, 1}, {260, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("path of " + std::to_string(c.length) + " characters");
    UserEnv env;
    const std::string path = path_of_length(env.root().file("p"), c.length);
    ASSERT_EQ(path.size(), c.length);
    Launcher launcher(path, env.root().file("launches.log"), false);
    register_server_path(env, path);

    const Report report = load(env);

    EXPECT_EQ(report.at("loaded"), "1");
    EXPECT_EQ(launcher.starts().size(), c.starts);
  }
}

// The whole story: a program loads the library with no server running, the library starts the
// registered server, the program's forecast is right, and the program keeps no child, zombie or
// otherwise, while the server goes on running.
TEST_F(LinkLoadTest, WithNoServerStartsTheRealServerAndLeavesNoZombie) {
  Launcher launcher = registered_launcher(env_, true);
  LaunchedServers servers(env_);

  const Report report = load(env_, {"forecast", "Naive"});

  EXPECT_EQ(report.at("loaded"), "1");
  EXPECT_EQ(launcher.starts(), std::vector<std::string>{"launched 0"});
  EXPECT_EQ(report.at("forecast"), "1 20 20 20 20 20");
  EXPECT_EQ(report.at("children"), "0");
  EXPECT_EQ(report.at("zombies"), "0");
  EXPECT_TRUE(port_open()) << "the server outlives the program that started it";
  EXPECT_EQ(launched_server_pids(env_).size(), 1u);
}

}  // namespace
}  // namespace orva_test
