// The fixture of the tray tests: a private display with a notification area, the real server
// on it with the scripted fake solver library, and the ways a person reaches the tray.
#ifndef ORVA_TESTS_TRAY_TRAY_FIXTURE_H
#define ORVA_TESTS_TRAY_TRAY_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/tray_message.h"
#include "tests/support/test_env.h"
#include "tests/tray/x_session.h"

namespace orva_test {

using orva::send_tray_message;

inline constexpr const char* kTrayWindow = "NXSoapSrv Tray Icon";
inline constexpr const char* kIcon = "orvahost-tray";
inline constexpr const char* kMenu = "orvahost-menu";
inline constexpr const char* kTooltipWindow = "orvahost-tooltip";
inline constexpr const char* kController = "Orva Vavarira Duvara";
inline constexpr const char* kTooltip = "Orva Vavarira Duvara - http://localhost:18041";
inline constexpr double kWait = 15;

inline const char* const kSolvers =
    "solver Alpha 12 1 3 1000 1 1 1 1 16 64\n"
    "solver Beta 0 0 3 1000 1 1 1 1 16 64\n"
    "solver Gamma -1 0 3 1000 1 1 1 1 16 64\n";

inline std::string is_active_request() {
  return envelope("<Orva:Server-IsActive><iDummy>0</iDummy></Orva:Server-IsActive>");
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override { start_display(true); }

  void start_display(bool with_tray) {
    const std::string missing = missing_window_tools(with_tray);
    if (!missing.empty()) GTEST_SKIP() << missing;
    x_ = std::make_unique<XSession>();
    ASSERT_TRUE(x_->ok()) << "Xvfb did not start";
    if (with_tray) {
      ASSERT_TRUE(x_->start_tray()) << "trayer did not take the tray selection";
    }
    env_.use_fake_core(kSolvers);
    env_.vars()["DISPLAY"] = x_->name();
    setenv("DISPLAY", x_->name().c_str(), 1);  // for the messages this process sends
  }

  void start_server() {
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening()) << server_->process().stderr_text();
    // The port opens before the tray thread starts: wait for its window as well.
    ASSERT_TRUE(eventually([this] { return !x_->find(kTrayWindow).empty(); }, kWait));
  }

  // The docked icon, waited for until the notification area has settled its place (the area
  // grows as it takes the icon, and moves it while it does). Once settled, a later call finds it
  // where it was without waiting again.
  WindowInfo icon() {
    WindowInfo w;
    EXPECT_TRUE(x_->wait_viewable(kIcon, kWait, &w)) << "the icon docks";
    if (settled_icon_.id == w.id && same_place(x_->info(w.id), settled_icon_)) return settled_icon_;
    EXPECT_TRUE(eventually(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(150));
          const WindowInfo now = x_->info(w.id);
          const bool same = same_place(now, w);
          w = now;
          return same;
        },
        kWait))
        << "the icon keeps its place";
    settled_icon_ = w;
    return w;
  }

  static bool same_place(const WindowInfo& a, const WindowInfo& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.viewable &&
           b.viewable;
  }

  // Each served request is one pass of the serve loop, controller pass included.
  void serve_passes(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(post(is_active_request()).status, 200);
  }

  // Right-clicks the icon and returns the menu's rows, top to bottom.
  std::vector<WindowInfo> open_menu(WindowInfo* menu = nullptr) {
    const WindowInfo i = icon();
    x_->click(i.x + i.width / 2, i.y + i.height / 2, 3);
    WindowInfo m;
    EXPECT_TRUE(x_->wait_viewable(kMenu, kWait, &m)) << "the menu opens";
    if (menu) *menu = m;
    std::vector<WindowInfo> rows = x_->children(m.id);
    std::sort(rows.begin(), rows.end(),
              [](const WindowInfo& a, const WindowInfo& b) { return a.y < b.y; });
    return rows;
  }

  void choose(const std::string& label) {
    for (const WindowInfo& row : open_menu()) {
      if (row.name == label) {
        x_->click(row.x + row.width / 2, row.y + row.height / 2, 1);
        return;
      }
    }
    ADD_FAILURE() << "no menu item " << label;
  }

  WindowInfo show_controller() {
    EXPECT_EQ(send_tray_message(kTrayWindow, "NXSoapSrv.ShowController"), 1);
    WindowInfo w;
    EXPECT_TRUE(x_->wait_viewable(kController, kWait, &w)) << "the controller shows";
    return w;
  }

  bool controller_viewable() {
    for (const WindowInfo& w : x_->find(kController))
      if (w.viewable) return true;
    return false;
  }

  bool shutdown_ran() {
    return env_.read_fake_log().find("NXCloseSolverPath null") != std::string::npos;
  }

  UserEnv env_;
  std::unique_ptr<XSession> x_;  // outlives the server
  std::unique_ptr<Server> server_;
  WindowInfo settled_icon_;  // where icon() last found the icon settled
};

}  // namespace orva_test

#endif  // ORVA_TESTS_TRAY_TRAY_FIXTURE_H
