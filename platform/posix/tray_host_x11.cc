// The tray host on X11, through Xlib on a display connection of the tray thread's own. The
// hidden window is a never-mapped top-level window; registered messages are atoms interned by
// their names and arrive as client messages to it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "platform/posix/tray_icon_x11.h"
#include "platform/posix/tray_menu_x11.h"
#include "platform/posix/x11_errors.h"
#include "platform/tray_host.h"

namespace orva {

// What the methods of TrayHost share: one display connection, on which the hidden window, the menu
// and the icon all live. X events pass through handle() to whichever of them they belong to, while
// commands collect in a queue until run() delivers them.
struct TrayHost::Impl {
  Display* display = nullptr;
  Window window = 0;
  int wake[2] = {-1, -1};  // close() writes to [1]; run() waits on [0]
  std::vector<Atom> registered;
  // Filled by the menu's callback and post_command and emptied by run(), so a command never runs
  // in the middle of handling an X event.
  std::deque<int> commands;
  std::unique_ptr<X11PopupMenu> menu;
  std::unique_ptr<X11TrayIcon> icon;
  TrayEvents* events = nullptr;  // set while run() delivers

  ~Impl() {
    // The icon and the menu use the display, so they have to go before it is closed. After run()
    // the window is already 0 and is not destroyed twice.
    icon.reset();
    menu.reset();
    if (window) XDestroyWindow(display, window);
    if (display) XCloseDisplay(display);
    for (int fd : wake) {
      if (fd >= 0) ::close(fd);
    }
  }

  void handle(const XEvent& event) {
    // The first taker ends the delivery; only what neither menu nor icon claims is matched against
    // the registered atoms.
    if (menu && menu->handle(event)) return;
    if (icon && icon->handle(event)) return;
    if (event.type == ClientMessage && event.xclient.window == window) {
      const Atom type = event.xclient.message_type;
      if (std::find(registered.begin(), registered.end(), type) != registered.end())
        events->on_registered_message(static_cast<unsigned>(type));
    }
  }

  // -1 makes poll wait without a time limit.
  int timeout_ms() const { return icon ? icon->timeout_ms() : -1; }
};

std::unique_ptr<TrayHost> TrayHost::create(const char* name, bool with_display) {
  if (!with_display) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(nullptr);
  // This and the later early returns leave the cleanup to Impl's destructor, which skips whatever
  // was not created yet.
  if (!impl->display) return nullptr;
  install_x11_error_handler();
  // Non-blocking at both ends: run() can read until the pipe is empty, and close() cannot hang on
  // a full one.
  if (pipe2(impl->wake, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;

  Display* display = impl->display;
  const int screen = DefaultScreen(display);
  impl->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 200, 200, 0,
                                     BlackPixel(display, screen), WhitePixel(display, screen));
  if (!impl->window) return nullptr;
  XStoreName(display, impl->window, name);
  Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, impl->window, net_name, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name),
                  static_cast<int>(std::strlen(name)));
  XClassHint hint;
  hint.res_name = const_cast<char*>(name);
  hint.res_class = const_cast<char*>(name);
  XSetClassHint(display, impl->window, &hint);
  // Xlib takes format 32 property data as an array of long, even where a long has 64 bits.
  long pid = static_cast<long>(getpid());
  XChangeProperty(display, impl->window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
  XSync(display, False);
  return std::unique_ptr<TrayHost>(new TrayHost(std::move(impl)));
}

TrayHost::TrayHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TrayHost::~TrayHost() = default;

// Clients that intern the same name get the same atom, which is how they address the message to
// this window. 0 means failure.
unsigned TrayHost::register_message(const char* name) {
  const Atom atom = XInternAtom(impl_->display, name, False);
  if (atom == None) return 0;
  impl_->registered.push_back(atom);
  return static_cast<unsigned>(atom);
}

bool TrayHost::load_menu(const TrayMenuItem* items, int count, int /*resource*/) {
  Impl* impl = impl_.get();
  // The callback holds a bare Impl pointer, which stays good because Impl owns the menu.
  impl->menu = std::make_unique<X11PopupMenu>(
      impl->display, items, count, [impl](int command) { impl->commands.push_back(command); });
  if (!impl->menu->ok()) impl->menu.reset();
  return impl->menu != nullptr;
}

void TrayHost::show_menu(int default_item, int x, int y) {
  if (!impl_->menu) return;
  if (impl_->icon) impl_->icon->hide_tooltip();
  impl_->menu->open(default_item, x, y);
}

void TrayHost::destroy_menu() { impl_->menu.reset(); }

bool TrayHost::add_icon(const TrayImage& image, const char* tooltip, int /*resource*/) {
  Impl* impl = impl_.get();
  impl->icon =
      std::make_unique<X11TrayIcon>(impl->display, image, tooltip, [impl](TrayIconEvent event) {
        // `events` is null outside run(), so icon events that arrive then are dropped.
        if (impl->events) impl->events->on_icon_event(event);
      });
  if (!impl->icon->dock()) {
    impl->icon.reset();
    return false;
  }
  return true;
}

void TrayHost::remove_icon() { impl_->icon.reset(); }

// Gives root window coordinates; false means that the pointer is on another screen.
bool TrayHost::cursor_position(int* x, int* y) {
  Display* display = impl_->display;
  Window root = DefaultRootWindow(display), child;
  int wx, wy;
  unsigned mask;
  return XQueryPointer(display, root, &root, &child, x, y, &wx, &wy, &mask);
}

// The queue has no lock and nothing is written to the wake pipe, so this belongs on the tray
// thread, for example inside an event callback.
void TrayHost::post_command(int command) { impl_->commands.push_back(command); }

// Each round handles the waiting X events, then looks for close(), then delivers at most one
// command, and sleeps only when nothing is left to do. Commands still queued when close() is seen
// are discarded.
void TrayHost::run(TrayEvents& events) {
  Impl& impl = *impl_;
  impl.events = &events;
  bool closing = false;
  while (!closing) {
    while (XPending(impl.display) > 0) {
      XEvent event;
      XNextEvent(impl.display, &event);
      impl.handle(event);
    }
    char drained[16];
    while (read(impl.wake[0], drained, sizeof drained) > 0) closing = true;
    if (closing) break;
    if (!impl.commands.empty()) {
      const int command = impl.commands.front();
      impl.commands.pop_front();
      events.on_command(command);  // may block (a stop call waits for the server)
      // Back to the top after each command, so that X events and a close() that came in meanwhile
      // are seen before the next one.
      continue;
    }
    if (impl.icon) impl.icon->tick();
    XFlush(impl.display);
    // tick() and XFlush can move events from the connection into Xlib's own queue, where poll
    // would not see them; sleeping now could leave them unhandled.
    if (XPending(impl.display) > 0) continue;
    pollfd fds[2] = {{ConnectionNumber(impl.display), POLLIN, 0}, {impl.wake[0], POLLIN, 0}};
    if (poll(fds, 2, impl.timeout_ms()) < 0 && errno != EINTR) {
      // Only close() ends the loop; a failing wait is tried again a little later.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  impl.events = nullptr;
  impl.commands.clear();
  if (impl.menu) impl.menu->dismiss();
  if (impl.icon) impl.icon->hide_tooltip();
  // The window goes here rather than in the destructor, so that other clients stop finding it as
  // soon as the loop ends.
  XDestroyWindow(impl.display, impl.window);
  impl.window = 0;
  XFlush(impl.display);
}

// Touches only the pipe, so another thread can call it while run() sleeps. A byte written before
// run() starts ends it in its first round, and a full pipe needs no further byte, since the unread
// ones already say the same.
void TrayHost::close() {
  const char byte = 1;
  while (write(impl_->wake[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace orva
