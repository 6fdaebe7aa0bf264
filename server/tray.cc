// The tray thread: the hidden tray window with its registered messages, the notification icon
// with its tooltip and the popup menu, all through the tray host. It reaches the server only
// through the show-controller flag and the self-stop call (tray_dispatch).
#include "server/tray.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/tray_host.h"
#include "server/tray_commands.h"
#include "server/tray_resources.h"
#include "server/tray_tooltip.h"

namespace orva {
namespace {

constexpr const char* kWindowName = "NXSoapSrv Tray Icon";
constexpr const char* kShowControllerMessage = "NXSoapSrv.ShowController";
constexpr const char* kStopMessage = "NXSoapSrv.Stop";
constexpr const char* kTerminateMessage = "NXSoapSrv.Terminate";
constexpr auto kCloseWait = std::chrono::milliseconds(100);

// The tray window as the main thread sees it: set by the tray thread once the window exists,
// taken (exchanged for null) by whoever closes it, so that it is closed once.
std::atomic<TrayHost*> g_tray_window{nullptr};
// Set by the main thread's shutdown before it looks at g_tray_window.
std::atomic<bool> g_tray_closing{false};
// Set by the tray thread when it has cleaned up and is about to end.
std::atomic<bool> g_tray_finished{false};

class TrayWindow : public TrayEvents {
 public:
  TrayWindow(TrayHost* host, bool has_menu) : host_(host), has_menu_(has_menu) {
    show_controller_ = host->register_message(kShowControllerMessage);
    stop_ = host->register_message(kStopMessage);
    terminate_ = host->register_message(kTerminateMessage);
  }

  void on_registered_message(unsigned message) override {
    if (message == show_controller_) host_->post_command(kCommandServiceManager);
    if (message == stop_) host_->post_command(kCommandStop);
    if (message == terminate_) host_->post_command(kCommandTerminate);
  }

  void on_command(int command) override { tray_dispatch(command); }

  void on_icon_event(TrayIconEvent event) override {
    if (event == TrayIconEvent::kRightButtonUp && has_menu_) {
      int x = 0, y = 0;
      host_->cursor_position(&x, &y);
      host_->show_menu(0, x, y);  // its first item, "&Service Manager", is the default
    } else if (event == TrayIconEvent::kLeftDoubleClick) {
      on_command(kTrayMenu[0].command);
    }
  }

 private:
  TrayHost* host_;
  bool has_menu_;
  unsigned show_controller_ = 0;
  unsigned stop_ = 0;
  unsigned terminate_ = 0;
};

void run_tray(bool has_address, std::string address, bool with_display) {
  std::unique_ptr<TrayHost> host = TrayHost::create(kWindowName, with_display);
  if (!host) {  // no window: the server runs on without an icon
    g_tray_finished = true;
    return;
  }
  g_tray_window = host.get();
  // A shutdown that started before the window was known has not closed it: close it here.
  if (g_tray_closing && g_tray_window.exchange(nullptr) == host.get()) host->close();

  TrayWindow window(host.get(), host->load_menu(kTrayMenu, kTrayMenuCount, kTrayMenuResource));
  const std::string tooltip = build_tooltip(kTrayTitle, has_address ? address.c_str() : nullptr);
  host->add_icon(tray_icon_image(), tooltip.c_str(),
                 kTrayIconResource);  // without a notification area: no icon
  host->run(window);
  host->remove_icon();
  host->destroy_menu();
  host.reset();
  g_tray_finished = true;
}

}  // namespace

void tray_start(const char* address, bool with_display) {
  std::thread(run_tray, address != nullptr, std::string(address ? address : ""), with_display)
      .detach();
}

void tray_close() {
  g_tray_closing = true;
  TrayHost* host = g_tray_window.exchange(nullptr);
  if (!host) return;
  host->close();
  // The tray thread removes the icon and ends; it is not joined, and the wait is bounded.
  const auto until = std::chrono::steady_clock::now() + kCloseWait;
  while (!g_tray_finished && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace orva
