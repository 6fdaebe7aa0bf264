// Loading OrvaLink: the auto-start sequence of its load hook, seen from a program that loads the
// library with dlopen (a fresh process per case).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/launched_servers.h"
#include "tests/support/launcher.h"
#include "tests/support/link_api.h"
#include "tests/support/recording_listener.h"
#include "tests/support/run_program.h"
#include "tests/support/server.h"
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

  static long load_ms(const Report& r) {
    return r.count("load_ms") ? std::stol(r.at("load_ms")) : -1;
  }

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

// A start that found no server even after its wait, the load's own included, holds off the starts
// of the next ten seconds: the forecasts right after the load fail at once, launching nothing.
TEST_F(LinkLoadTest, AfterALoadThatFoundNoServerForecastsFailAtOnce) {
  Launcher launcher = registered_launcher(env_, false);

  const Report report = load(env_, {"forecast", "Naive", "forecast", "Naive"});

  EXPECT_EQ(report.at("loaded"), "1");
  EXPECT_GE(load_ms(report), 1000);
  EXPECT_EQ(launcher.starts(), std::vector<std::string>{"launched 0"}) << "the load's start only";
  for (const char* key : {"forecast", "forecast2"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(report.at(key).substr(0, 2), "0 ");
    EXPECT_LT(std::stol(report.at(std::string(key) + "_ms")), 1000) << "no wait";
  }
}

// An address that names no host fails at once, as one where no server listens does: no exchange
// ever reaches the program's standard output or reads its standard input, even when that input
// holds a well-formed answer.
TEST_F(LinkLoadTest, AnAddressWithoutAHostNeverUsesTheStandardStreams) {
  RecordingListener listener(scripted({}));  // answers the load, so that it waits for nothing
  ASSERT_TRUE(listener.listening());
  const std::string answer = env_.root().file("answer.http");
  write_file(answer, soap_answer("<Orva:Server-IsActiveResponse><bResult>true</bResult>"
                                 "</Orva:Server-IsActiveResponse>"));
  for (const char* address : {"", "http://", "http://:18041", "http://[]:18041"}) {
    SCOPED_TRACE(std::string("address \"") + address + "\"");
    listener.clear();

    const Report report = load(env_, {"input", answer, "active-at", address, "address", address,
                                      "active", "count", "forecast", "Naive"});

    EXPECT_EQ(report.at("active_at"), "0");
    EXPECT_EQ(report.at("active"), "0");
    EXPECT_EQ(report.at("count"), "0");
    EXPECT_EQ(report.at("forecast").substr(0, 2), "0 ");
    EXPECT_EQ(report.at("input_read"), "0");
    EXPECT_EQ(listener.operations(), kTwoChecks) << "the load's checks reach the server, no more";
  }
}

// `path` as a relative path from this program's working directory (which the probe shares).
std::string relative_from_here(const std::string& path) {
  char here[4096];
  if (!getcwd(here, sizeof here)) return path;
  std::string up;
  for (const char* p = here; *p; ++p)
    if (*p == '/' && p[1] != '\0') up += "../";
  return up + path.substr(1);
}

// The registered path is run only when nobody but the caller can have written it: the value and
// every folder from the settings root down are the caller's and writable by nobody else, with no
// symbolic link on the way. A relative path is never run.
std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The registered value, the program it names and every folder above either must be the user's (or
// root's) and writable by nobody else: another user could otherwise have the library run their
// program as this user.
TEST_F(LinkLoadTest, ARegisteredPathThatAnotherUserCouldHaveWrittenIsNotRun) {
  const bool can_give_away = geteuid() == 0;
  struct Case {
    const char* what;
    std::function<bool(const UserEnv&, const Launcher&)> change;  // false: cannot be arranged
    size_t starts;
  };
  const auto key = [](const UserEnv& env) {
    return env.config_home() + "/Zentor/Orva/Vavarira Duvara/SOAP Server";
  };
  const auto mode = [](std::string path, mode_t m) { return chmod(path.c_str(), m) == 0; };
  const auto owner = [](std::string path) { return chown(path.c_str(), 65534, 65534) == 0; };
  const Case cases[] = {
      {"private throughout", [](const UserEnv&, const Launcher&) { return true; }, 1},
      {"value writable by the group",
       [&](const UserEnv& e, const Launcher&) { return mode(key(e) + "/ServerPath", 0620); }, 0},
      {"value writable by others",
       [&](const UserEnv& e, const Launcher&) { return mode(key(e) + "/ServerPath", 0602); }, 0},
      {"key folder writable by others",
       [&](const UserEnv& e, const Launcher&) { return mode(key(e), 0777); }, 0},
      {"product folder writable by the group",
       [&](const UserEnv& e, const Launcher&) { return mode(e.config_home() + "/Zentor", 0770); },
       0},
      {"settings root writable by others, sticky",
       [&](const UserEnv& e, const Launcher&) { return mode(e.config_home(), 01777); }, 0},
      {"a symbolic link on the way",
       [](const UserEnv& e, const Launcher&) {
         const std::string orva = e.config_home() + "/Zentor/Orva";
         return rename(orva.c_str(), (orva + ".real").c_str()) == 0 &&
                symlink("Orva.real", orva.c_str()) == 0;
       },
       0},
      {"value of another user",
       [&](const UserEnv& e, const Launcher&) {
         return can_give_away && owner(key(e) + "/ServerPath");
       },
       0},
      {"folder of another user",
       [&](const UserEnv& e, const Launcher&) {
         return can_give_away && owner(e.config_home() + "/Zentor/Orva");
       },
       0},
      {"program writable by others",
       [&](const UserEnv&, const Launcher& l) { return mode(l.path(), 0757); }, 0},
      {"program's folder writable by the group",
       [&](const UserEnv&, const Launcher& l) { return mode(folder_of(l.path()), 0770); }, 0},
      {"program of another user",
       [&](const UserEnv&, const Launcher& l) { return can_give_away && owner(l.path()); }, 0},
      {"program's folder of another user",
       [&](const UserEnv&, const Launcher& l) {
         return can_give_away && owner(folder_of(l.path()));
       },
       0},
      {"program registered through a symbolic link in a private folder",
       [](const UserEnv& e, const Launcher& l) {
         const std::string link = e.root().file("server link");
         register_server_path(e, link);
         return symlink(l.path().c_str(), link.c_str()) == 0;
       },
       1},
      {"a relative path",
       [](const UserEnv& e, const Launcher& l) {
         register_server_path(e, relative_from_here(l.path()));
         return true;
       },
       0},
  };
  // Every case waits its second, so they run side by side, once all their files are written (a
  // program that is being written while another thread starts a process cannot be run).
  std::vector<std::unique_ptr<UserEnv>> envs;
  std::vector<Launcher> launchers;
  std::vector<bool> arranged;
  for (const Case& c : cases) {
    envs.push_back(std::make_unique<UserEnv>());
    launchers.push_back(registered_launcher(*envs.back(), false));
    arranged.push_back(c.change(*envs.back(), launchers.back()));
  }
  std::vector<std::future<Report>> reports;
  for (size_t i = 0; i < envs.size(); ++i) {
    const UserEnv& env = *envs[i];
    reports.push_back(std::async(std::launch::async, [&env] { return load(env); }));
  }
  for (size_t i = 0; i < envs.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const Report report = reports[i].get();
    EXPECT_EQ(report.at("loaded"), "1");
    if (!arranged[i]) {
      std::printf("not checked here (needs root): %s\n", cases[i].what);
      continue;
    }
    EXPECT_EQ(launchers[i].starts().size(), cases[i].starts);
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

// The threads that write and read the arrays of a large forecast stay for the next call, and
// end with the library: the program that unloads it ends at once, as it would without them.
TEST_F(LinkLoadTest, AfterALargeForecastTheProgramEndsAsUsual) {
  Server server(env_);
  ASSERT_TRUE(server.listening());

  const Report report = load(env_, {"large", "Naive", "unload"});

  EXPECT_EQ(report.at("large"), "1 4099 5099 6099");
  EXPECT_EQ(report.at("children"), "0");
}

}  // namespace
}  // namespace orva_test
