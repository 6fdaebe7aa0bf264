/*
 * Delivers a message to windows of other clients, found by name. send_tray_message walks the
 * window tree of every screen, collects the matches and sends each a ClientMessage whose type is
 * the message's atom. It returns how many sends succeeded, 0 when no window matched and -1 when no
 * display could be opened.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

#include "platform/posix/x11_errors.h"
#include "platform/tray_message.h"

namespace orva {
namespace {

// Matches the title first, then the class or instance name, by exact comparison.
bool has_name(Display* display, Window window, const char* name) {
  bool match = false;
  char* title = nullptr;
  if (XFetchName(display, window, &title) && title) {
    match = std::strcmp(title, name) == 0;
    XFree(title);
  }
  // Starts as nulls so that the frees below are right even when XGetClassHint is not called or
  // fails.
  XClassHint hint = {nullptr, nullptr};
  if (!match && XGetClassHint(display, window, &hint)) {
    match = (hint.res_class && std::strcmp(hint.res_class, name) == 0) ||
            (hint.res_name && std::strcmp(hint.res_name, name) == 0);
  }
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

// Every window of the tree below `window` (itself included) that carries `name`.
void find_windows(Display* display, Window window, const char* name, std::vector<Window>* out) {
  if (has_name(display, window, name)) out->push_back(window);
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) find_windows(display, children[i], name, out);
  if (children) XFree(children);
}

}  // namespace

int send_tray_message(const char* window_name, const char* message) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return -1;
  // Xlib's default handler would end the process on such an error.
  install_x11_error_handler();  // a window may vanish while the tree is walked
  std::vector<Window> windows;
  for (int screen = 0; screen < ScreenCount(display); ++screen)
    find_windows(display, RootWindow(display, screen), window_name, &windows);
  const Atom type = XInternAtom(display, message, False);
  int sent = 0;
  for (Window window : windows) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // Taken anew for each window, so one failure does not spoil the next: of three windows with
    // one gone, the result is 2.
    const unsigned long errors = x11_error_count();
    // With an empty event mask X sends the event to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    if (!x11_failed_since(display, errors)) ++sent;
  }
  XCloseDisplay(display);
  return sent;
}

}  // namespace orva
