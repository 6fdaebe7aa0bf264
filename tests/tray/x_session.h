// A private X display for window tests: an Xvfb server of the test's own, optionally a freedesktop
// notification area on it (trayer), a test connection to look at windows, and pointer and key
// input through xdotool. Everything started here is ended by its PID at the end of the scope.
#ifndef ORVA_TESTS_TRAY_X_SESSION_H
#define ORVA_TESTS_TRAY_X_SESSION_H

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace orva_test {

// Why window tests cannot run here ("" when they can): a missing program names its package.
std::string missing_window_tools(bool need_tray);

struct WindowInfo {
  Window id = 0;
  std::string name;
  int x = 0;  // root coordinates
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;
};

class XSession {
 public:
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return display_ != nullptr; }
  const std::string& name() const { return name_; }  // ":N"
  Display* display() const { return display_; }

  // Starts the notification area and waits until it owns the system tray selection.
  bool start_tray();
  bool tray_running() const;

  // Windows whose name or class name is `key`, in stacking order.
  std::vector<WindowInfo> find(const std::string& key);
  // The first viewable window named `key`, waited for up to `seconds`.
  bool wait_viewable(const std::string& key, double seconds, WindowInfo* out = nullptr);
  // Waits until no window named `key` is viewable.
  bool wait_not_viewable(const std::string& key, double seconds);
  // The direct children of `window`, in stacking order.
  std::vector<WindowInfo> children(Window window);
  WindowInfo info(Window window);
  std::string property_text(Window window, const char* property);
  Window parent(Window window);
  Window root() const { return DefaultRootWindow(display_); }

  // xdotool with these arguments on this display; true when it succeeded.
  bool xdotool(const std::vector<std::string>& args);
  bool click(int x, int y, int button);
  bool move(int x, int y);
  // What a window manager sends when the user closes `window` from its frame.
  void send_delete_window(Window window);
  // The mean width of the text's stems in a region of the screen, in pixels (bold: wider).
  double stroke_width(int x, int y, int width, int height);

 private:
  pid_t xvfb_ = -1;
  std::unique_ptr<ChildProcess> tray_;
  std::string name_;
  Display* display_ = nullptr;
};

// Polls `condition` every 20 ms for up to `seconds`.
bool eventually(const std::function<bool()>& condition, double seconds);

}  // namespace orva_test

#endif  // ORVA_TESTS_TRAY_X_SESSION_H
