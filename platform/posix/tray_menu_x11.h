// The tray host's popup menu on X11: an override-redirect window with one child window per item
// (each carries its label as its name), opened at a screen position with the pointer and the
// keyboard grabbed until an item is chosen or the menu is dismissed.
#ifndef ORVA_PLATFORM_POSIX_TRAY_MENU_X11_H
#define ORVA_PLATFORM_POSIX_TRAY_MENU_X11_H

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/posix/x11_text.h"
#include "platform/tray_host.h"

namespace orva {

class X11PopupMenu {
 public:
  // `choose` receives the command of an item the user chose, after the menu has closed.
  X11PopupMenu(Display* display, const TrayMenuItem* items, int count,
               std::function<void(int)> choose);
  ~X11PopupMenu();
  X11PopupMenu(const X11PopupMenu&) = delete;
  X11PopupMenu& operator=(const X11PopupMenu&) = delete;

  bool ok() const { return window_ != 0; }
  bool is_open() const { return open_; }
  void open(int default_item, int x, int y);
  void dismiss();
  // Handles `event` when it belongs to the menu; false otherwise.
  bool handle(const XEvent& event);

 private:
  struct Item {
    int command = 0;
    bool separator = false;
    MnemonicText text;
    Window window = 0;
    int y = 0;
    int height = 0;
  };

  void layout();
  void draw_item(int index);
  int item_at(int root_x, int root_y) const;
  void set_highlight(int index);
  void choose(int index);
  void key(const XKeyEvent& event);
  void move_highlight(int step);

  Display* display_;
  std::function<void(int)> choose_;
  X11Fonts fonts_;
  std::vector<Item> items_;
  Window window_ = 0;
  GC gc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int x_ = 0;
  int y_ = 0;
  bool open_ = false;
  int default_item_ = -1;
  int highlight_ = -1;
  unsigned long pixels_[5] = {};  // background, text, highlight, highlight text, separator
};

}  // namespace orva

#endif  // ORVA_PLATFORM_POSIX_TRAY_MENU_X11_H
