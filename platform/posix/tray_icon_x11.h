// The notification icon on X11: a small window embedded into the desktop's notification area
// through the freedesktop system tray protocol, drawing the icon image and showing the tooltip
// while the pointer rests on it.
#ifndef ORVA_PLATFORM_POSIX_TRAY_ICON_X11_H
#define ORVA_PLATFORM_POSIX_TRAY_ICON_X11_H

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/x11_text.h"
#include "platform/tray_host.h"

namespace orva {

class X11TrayIcon {
 public:
  // `notify` receives the icon's mouse messages.
  X11TrayIcon(Display* display, const TrayImage& image, const char* tooltip,
              std::function<void(TrayIconEvent)> notify);
  ~X11TrayIcon();
  X11TrayIcon(const X11TrayIcon&) = delete;
  X11TrayIcon& operator=(const X11TrayIcon&) = delete;

  // Asks the notification area of the display's screen to take the icon. False when there is
  // none (or it refused at once).
  bool dock();
  // Handles `event` when it belongs to the icon or its tooltip; false otherwise.
  bool handle(const XEvent& event);
  // Milliseconds until `tick` has something to do; -1: nothing pending.
  int timeout_ms() const;
  void tick();
  void hide_tooltip();

 private:
  using Clock = std::chrono::steady_clock;

  void draw();
  void show_tooltip();
  void forget_window();

  Display* display_;
  std::vector<std::uint32_t> pixels_;
  int image_w_;
  int image_h_;
  std::string tooltip_;
  std::function<void(TrayIconEvent)> notify_;
  X11Fonts fonts_;
  Window window_ = 0;
  GC gc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  Window tip_ = 0;
  bool hovering_ = false;  // the pointer rests on the icon and the tooltip is due at its time
  Clock::time_point hover_since_;
  Time last_left_press_ = 0;
  bool left_press_pending_ = false;
};

}  // namespace orva

#endif  // ORVA_PLATFORM_POSIX_TRAY_ICON_X11_H
