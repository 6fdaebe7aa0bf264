// "orvactl tray": the registered messages sent by the command-line tool, from its own process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tray/tray_fixture.h"

namespace orva_test {
namespace {

struct ToolRun {
  int code = -1;
  std::string err;
};

class OrvactlTray : public TrayTest {
 protected:
  // Runs the tool to its end on the fixture's display. Without with_display the DISPLAY entry is
  // left out altogether, not set to an empty value.
  ToolRun orvactl(const std::vector<std::string>& args, bool with_display = true) {
    std::vector<std::string> environment;
    for (const std::string& e : env_.environment()) {
      // rfind() from position 0 is a prefix test, so an entry like "WAYLAND_DISPLAY=" is kept.
      if (with_display || e.rfind("DISPLAY=", 0) != 0) environment.push_back(e);
    }
    ChildProcess tool(build_path("bin/orvactl"), args, environment);
    ToolRun run;
    run.code = tool.wait_exit(kWait);
    run.err = tool.stderr_text();
    return run;
  }
};

TEST_F(OrvactlTray, ShowThenStop) {
  start_server();
  EXPECT_EQ(orvactl({"tray", "show"}).code, 0);
  EXPECT_TRUE(x_->wait_viewable(kController, kWait));
  EXPECT_EQ(orvactl({"tray", "stop"}).code, 0);
  EXPECT_EQ(server_->process().wait_exit(kWait), 0) << server_->process().stderr_text();
  EXPECT_TRUE(shutdown_ran());
}

// The exit code is 0 here as after a stop, so only the missing shutdown entry in the fake
// library's log tells the two apart.
TEST_F(OrvactlTray, TerminateEndsTheServerAtOnce) {
  start_server();
  EXPECT_EQ(orvactl({"tray", "terminate"}).code, 0);
  EXPECT_EQ(server_->process().wait_exit(kWait), 0) << server_->process().stderr_text();
  EXPECT_FALSE(shutdown_ran());
}

// No server is started. Code 1 stands for a well-formed command that finds no display or no tray
// window, code 2 for wrong arguments. The usage cases keep the display, so its absence cannot be
// what fails them.
TEST_F(OrvactlTray, FailuresAndUsage) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool with_display;
    int code;
    const char* says;
  } cases[] = {
      {"no server on the display", {"tray", "show"}, true, 1, "no server's tray window"},
      {"no display", {"tray", "show"}, false, 1, "no display"},
      {"no action", {"tray"}, true, 2, "show, stop or terminate"},
      {"unknown action", {"tray", "hide"}, true, 2, "unknown action 'hide'"},
      {"two actions", {"tray", "show", "stop"}, true, 2, "unexpected argument 'stop'"},
  };
  for (const Case& c : cases) {
    const ToolRun run = orvactl(c.args, c.with_display);
    EXPECT_EQ(run.code, c.code) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
  }
}

}  // namespace
}  // namespace orva_test
