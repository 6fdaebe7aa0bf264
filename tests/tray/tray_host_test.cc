// The real server on a private display with a real notification area: the icon and its
// tooltip, the menu and each of its commands, the registered messages sent from another
// process, and how the controller window is shown, hidden and stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tray/loopback_watch.h"
#include "tests/tray/tray_fixture.h"

namespace orva_test {
namespace {

TEST_F(TrayTest, IconDocksWithItsTooltipBesideTheHiddenWindow) {
  start_server();
  const WindowInfo i = icon();
  EXPECT_NE(x_->parent(i.id), x_->root()) << "embedded in the notification area";
  EXPECT_EQ(i.name, kTooltip);
  EXPECT_EQ(x_->property_text(i.id, "_NET_WM_NAME"), kTooltip);

  // The hidden window: found by its name and class, never shown.
  const std::vector<WindowInfo> hidden = x_->find(kTrayWindow);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0].name, kTrayWindow);
  EXPECT_FALSE(hidden[0].viewable);
  EXPECT_EQ(hidden[0].width, 200);
  EXPECT_EQ(hidden[0].height, 200);

  // Resting the pointer on the icon shows the tooltip; leaving it takes the tooltip away.
  x_->move(i.x + i.width / 2, i.y + i.height / 2);
  WindowInfo tip;
  ASSERT_TRUE(x_->wait_viewable(kTooltipWindow, kWait, &tip));
  EXPECT_EQ(tip.name, kTooltip);
  x_->move(400, 400);
  EXPECT_TRUE(x_->wait_not_viewable(kTooltipWindow, kWait));
}

TEST_F(TrayTest, MenuOpensAtThePointerWithItsFourEntries) {
  start_server();
  const WindowInfo i = icon();
  const int px = i.x + i.width / 2, py = i.y + i.height / 2;
  WindowInfo menu;
  const std::vector<WindowInfo> rows = open_menu(&menu);
  std::vector<std::string> labels;
  for (const WindowInfo& row : rows) labels.push_back(row.name);
  EXPECT_EQ(labels, (std::vector<std::string>{"&Service Manager", "", "&Stop", "&Terminate"}));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_LT(rows[1].height, rows[0].height) << "the separator is a thin row";

  // A corner of the menu sits at the pointer (it opens to the left and below near the
  // screen's top-right corner).
  const bool x_at = std::abs(menu.x - 1 - px) <= 1 || std::abs(menu.x + menu.width + 1 - px) <= 1;
  const bool y_at = std::abs(menu.y - 1 - py) <= 1 || std::abs(menu.y + menu.height + 1 - py) <= 1;
  EXPECT_TRUE(x_at && y_at) << "menu at " << menu.x << "," << menu.y << " " << menu.width << "x"
                            << menu.height << ", pointer at " << px << "," << py;

  // The default item is drawn bold: its stems are clearly wider than a plain item's.
  const double bold = x_->stroke_width(rows[0].x, rows[0].y, rows[0].width, rows[0].height);
  const double plain_stop = x_->stroke_width(rows[2].x, rows[2].y, rows[2].width, rows[2].height);
  const double plain_end = x_->stroke_width(rows[3].x, rows[3].y, rows[3].width, rows[3].height);
  EXPECT_GT(bold, 1.15 * plain_stop) << bold << " vs " << plain_stop;
  EXPECT_GT(bold, 1.15 * plain_end) << bold << " vs " << plain_end;

  // Escape dismisses it without a command; so does a click outside.
  x_->xdotool({"key", "Escape"});
  EXPECT_TRUE(x_->wait_not_viewable(kMenu, kWait));
  open_menu();
  x_->click(300, 500, 1);
  EXPECT_TRUE(x_->wait_not_viewable(kMenu, kWait));
  serve_passes(5);
  EXPECT_FALSE(controller_viewable());
  EXPECT_TRUE(server_->process().running());
}

TEST_F(TrayTest, KeysMoveBetweenSharedMnemonicsAndChoose) {
  start_server();
  // "S" is the mnemonic of "&Service Manager" and of "&Stop": it moves between them without
  // choosing; Return chooses the highlighted one.
  open_menu();
  x_->xdotool({"key", "s"});
  x_->xdotool({"key", "s"});
  serve_passes(3);
  EXPECT_TRUE(server_->process().running()) << "a shared mnemonic chooses nothing";
  x_->xdotool({"key", "Return"});
  EXPECT_EQ(server_->process().wait_exit(kWait), 0)
      << server_->process().stderr_text() << "Return chose \"&Stop\"";
  EXPECT_TRUE(shutdown_ran());
}

TEST_F(TrayTest, AMnemonicOfOneItemChoosesIt) {
  start_server();
  open_menu();
  x_->xdotool({"key", "t"});
  EXPECT_EQ(server_->process().wait_exit(kWait), 0) << server_->process().stderr_text();
  EXPECT_FALSE(shutdown_ran()) << "\"&Terminate\" ends the process without the shutdown";
}

TEST_F(TrayTest, ServiceManagerShowsTheController) {
  start_server();
  choose("&Service Manager");
  WindowInfo w;
  ASSERT_TRUE(x_->wait_viewable(kController, kWait, &w));
  EXPECT_EQ(w.width, 636);
  EXPECT_EQ(w.height, 306);
  EXPECT_FALSE(x_->find(kMenu).empty() ? false : x_->find(kMenu)[0].viewable);
  EXPECT_TRUE(server_->process().running());
}

TEST_F(TrayTest, StopAsksTheServerToStopAndTheIconGoes) {
  LoopbackWatch stop_requests("Server-Stop");
  start_server();
  choose("&Stop");
  EXPECT_EQ(server_->process().wait_exit(kWait), 0) << server_->process().stderr_text();
  EXPECT_TRUE(shutdown_ran());
  EXPECT_TRUE(x_->find(kIcon).empty()) << "the icon is removed";
  if (!stop_requests.ok()) GTEST_SKIP() << "no packet socket here: the wire was not watched";
  EXPECT_GT(stop_requests.seen(), 0) << "a Server-Stop request went to the server";
}

TEST_F(TrayTest, TerminateEndsTheProcessWithoutTheShutdown) {
  start_server();
  choose("&Terminate");
  EXPECT_EQ(server_->process().wait_exit(kWait), 0) << server_->process().stderr_text();
  EXPECT_FALSE(shutdown_ran()) << env_.read_fake_log();
}

TEST_F(TrayTest, DoubleClickShowsTheControllerWithoutTheMenu) {
  start_server();
  const WindowInfo i = icon();
  x_->move(i.x + i.width / 2, i.y + i.height / 2);
  x_->xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  EXPECT_TRUE(x_->wait_viewable(kController, kWait));
  for (const WindowInfo& m : x_->find(kMenu)) EXPECT_FALSE(m.viewable);
}

TEST_F(TrayTest, RegisteredMessagesShowTheControllerAndStopTheServer) {
  LoopbackWatch stop_requests("Server-Stop");
  start_server();
  // A message that is not one of the three changes nothing.
  EXPECT_EQ(send_tray_message(kTrayWindow, "NXSoapSrv.Unknown"), 1);
  serve_passes(5);
  EXPECT_FALSE(controller_viewable());

  show_controller();
  EXPECT_EQ(send_tray_message(kTrayWindow, "NXSoapSrv.Stop"), 1);
  EXPECT_EQ(server_->process().wait_exit(kWait), 0) << server_->process().stderr_text();
  EXPECT_TRUE(shutdown_ran());
  EXPECT_EQ(send_tray_message(kTrayWindow, "NXSoapSrv.Stop"), 0) << "the window is gone";
  if (!stop_requests.ok()) GTEST_SKIP() << "no packet socket here: the wire was not watched";
  EXPECT_GT(stop_requests.seen(), 0);
}

TEST_F(TrayTest, TerminateMessageEndsTheProcessAsTheMenuDoes) {
  start_server();
  EXPECT_EQ(send_tray_message(kTrayWindow, "NXSoapSrv.Terminate"), 1);
  EXPECT_EQ(server_->process().wait_exit(kWait), 0) << server_->process().stderr_text();
  EXPECT_FALSE(shutdown_ran());
}

TEST_F(TrayTest, HideAndFrameCloseKeepTheWindowHidden) {
  start_server();
  for (const char* how : {"Hide", "frame close"}) {
    const WindowInfo w = show_controller();
    if (std::string(how) == "Hide") {
      x_->click(w.x + 530 + 47, w.y + 270 + 12, 1);
    } else {
      x_->send_delete_window(w.id);
    }
    EXPECT_TRUE(x_->wait_not_viewable(kController, kWait)) << how;
    serve_passes(10);
    EXPECT_FALSE(controller_viewable()) << how << ": it stays hidden";
  }
  show_controller();  // and the tray brings it back
  EXPECT_TRUE(server_->process().running());
}

TEST_F(TrayTest, ControllerStopEndsTheLoopWithoutAStopRequest) {
  LoopbackWatch stop_requests("Server-Stop");
  start_server();
  const WindowInfo w = show_controller();
  x_->click(w.x + 520 + 47, w.y + 50 + 12, 1);
  EXPECT_EQ(server_->process().wait_exit(kWait), 0) << server_->process().stderr_text();
  EXPECT_TRUE(shutdown_ran());
  EXPECT_TRUE(x_->find(kIcon).empty()) << "the tray was closed by the shutdown";
  if (!stop_requests.ok()) GTEST_SKIP() << "no packet socket here: the wire was not watched";
  EXPECT_EQ(stop_requests.seen(), 0) << "no Server-Stop request went over the wire";
}

class TrayWithoutNotificationArea : public TrayTest {
 protected:
  void SetUp() override { start_display(false); }
};

TEST_F(TrayWithoutNotificationArea, ServesWithoutAnIconAndNeverAddsItLater) {
  start_server();
  EXPECT_EQ(post(is_active_request()).status, 200);
  show_controller();  // the hidden window still takes the messages
  if (!missing_window_tools(true).empty()) return;
  ASSERT_TRUE(x_->start_tray());
  // The notification area is there now; the tray thread has handled everything since (it
  // answers the next message), and still offers no icon.
  EXPECT_EQ(send_tray_message(kTrayWindow, "NXSoapSrv.Stop"), 1);
  EXPECT_EQ(server_->process().wait_exit(kWait), 0) << server_->process().stderr_text();
  EXPECT_TRUE(x_->find(kIcon).empty());
}

TEST(TrayHeadless, ADisplayThatCannotBeOpenedMeansHeadless) {
  UserEnv env;
  env.use_fake_core(kSolvers);
  env.vars()["DISPLAY"] = ":64999";  // nothing listens there
  Server server(env);
  ASSERT_TRUE(server.listening());
  EXPECT_EQ(post(is_active_request()).status, 200);
  const HttpReply stop = post(envelope("<Orva:Server-Stop><iDummy>0</iDummy></Orva:Server-Stop>"));
  EXPECT_EQ(stop.status, 200);
  EXPECT_EQ(server.process().wait_exit(kWait), 0);
  const std::string err = server.process().stderr_text();
  EXPECT_EQ(err.rfind("Socket connection successful ", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "nothing else on standard error: " << err;
}

}  // namespace
}  // namespace orva_test
