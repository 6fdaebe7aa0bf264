// The tray host: a hidden window that other programs find by its name and reach with registered
// messages, an embedded notification icon with a tooltip, and a popup menu.
//
// A host belongs to the thread that created it (the tray thread); every member except `close` is
// called on that thread, and every callback of TrayEvents runs on it, inside `run`.
#ifndef ORVA_PLATFORM_TRAY_HOST_H
#define ORVA_PLATFORM_TRAY_HOST_H

#include <cstdint>
#include <memory>

namespace orva {

// An image of `width` x `height` pixels, row by row, each 0xAARRGGBB. Owned by the caller.
struct TrayImage {
  int width = 0;
  int height = 0;
  const std::uint32_t* pixels = nullptr;
};

// One item of the popup menu. `label` marks its mnemonic with a leading '&' ("&&" is a plain
// '&'); a null label is a separator.
struct TrayMenuItem {
  int command = 0;
  const char* label = nullptr;
};

// Mouse messages of the notification icon.
enum class TrayIconEvent {
  kLeftButtonDown,
  kLeftButtonUp,
  kLeftDoubleClick,
  kRightButtonDown,
  kRightButtonUp,
  kMouseMove,
};

// What the host delivers to its owner, on the tray thread.
class TrayEvents {
 public:
  virtual ~TrayEvents() = default;
  // A message registered with `register_message` arrived at the window.
  virtual void on_registered_message(unsigned message) = 0;
  // A command arrived: one posted with `post_command`, or a menu item that the user chose.
  virtual void on_command(int command) = 0;
  virtual void on_icon_event(TrayIconEvent event) = 0;
};

class TrayHost {
 public:
  // Creates the hidden, never shown window whose title and class are `name`. Null when no
  // window can be made (no display). `create` itself never opens a display when `with_display`
  // is false.
  static std::unique_ptr<TrayHost> create(const char* name, bool with_display);
  ~TrayHost();
  TrayHost(const TrayHost&) = delete;
  TrayHost& operator=(const TrayHost&) = delete;

  // The identifier under which the window receives the message named `name`; the same name
  // gives the same identifier in every program of the desktop. 0 when it cannot be registered.
  unsigned register_message(const char* name);

  // Loads the popup menu (`count` items, copied). Where programs carry resources (Windows), the
  // first popup of the program's menu resource `resource` is taken instead when it has one (0:
  // none); the items describe the same menu. False when it cannot be made.
  bool load_menu(const TrayMenuItem* items, int count, int resource = 0);
  // Opens the loaded menu with its top-left corner at (x, y) in screen coordinates (moved so that
  // it stays on the screen), with item `default_item` as the default (shown bold). Items are
  // chosen with the left button; a chosen item arrives as a command. Returns at once, or, where
  // the system's menus are modal (Windows), when the menu has closed; events go on arriving
  // meanwhile.
  void show_menu(int default_item, int x, int y);
  // Closes the menu if it is open and releases it.
  void destroy_menu();

  // Adds the notification icon with `tooltip`. Where programs carry resources, the program's
  // icon resource `resource` is shown instead of `icon` when it has one (0: none). False when
  // no notification area takes it; it is then not added later either.
  bool add_icon(const TrayImage& icon, const char* tooltip, int resource = 0);
  // Removes the notification icon if it is there.
  void remove_icon();

  // The pointer position in screen coordinates.
  bool cursor_position(int* x, int* y);

  // Queues `command`; it arrives through TrayEvents::on_command from `run`.
  void post_command(int command);

  // Delivers events until the window is closed; the window is then destroyed. Queued commands
  // that have not arrived yet are dropped.
  void run(TrayEvents& events);

  // From any thread, once: closes the window, which ends `run`. Touches nothing of the host
  // after it has asked, so the owner may destroy the host as soon as `run` returned.
  void close();

  struct Impl;

 private:
  explicit TrayHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace orva

#endif  // ORVA_PLATFORM_TRAY_HOST_H
