/*
 * Starts a private Xvfb server, connects to it through Xlib and lets tests inspect and operate the
 * windows on it. The constructor gets the display number from the server through a pipe, and that
 * name then reaches the tray and each xdotool run through their DISPLAY variable. Windows are
 * looked at over the test's own connection, while pointer input goes through xdotool processes.
 * Since other programs change their windows at their own pace, the waiting methods poll fresh
 * queries until a deadline. The window methods need an open connection, so ok() has to be checked
 * first.
 */
#include "tests/tray/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/support/spawn.h"

extern char** environ;

namespace orva_test {
namespace {

// Searches PATH by hand and returns the first executable match, or "" when there is none. An empty
// entry stands for the current directory, as in a shell.
std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The bound includes the end so that an empty last entry counts: for "/bin:" the second round
  // starts at 5, the length, and looks in ".".
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

// Copies this process's environment with its own DISPLAY left out, so that the child finds exactly
// one entry, the private display, and cannot open its windows on the user's.
std::vector<std::string> environment_with_display(const std::string& display) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) out.push_back(*e);
  }
  out.push_back("DISPLAY=" + display);
  return out;
}

// Xlib's default handler ends the process on a protocol error; with this one the failed call just
// reports failure to its caller.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::string missing_window_tools(bool need_tray) {
  if (find_program("Xvfb").empty()) return "Xvfb is not installed (Debian package xvfb)";
  if (find_program("xdotool").empty()) return "xdotool is not installed (Debian package xdotool)";
  if (need_tray && find_program("trayer").empty())
    return "trayer is not installed (Debian package trayer)";
  return "";
}

// The condition is tested once more after the deadline, so a change during the last sleep still
// counts and even zero seconds gives one test.
bool eventually(const std::function<bool()>& condition, double seconds) {
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

namespace {

// Starts Xvfb on a display it chooses and returns the display's number ("" when it did not
// start); `*pid` is its process.
std::string start_xvfb(const std::string& xvfb, pid_t* pid) {
  int fds[2];
  // Close-on-exec keeps both ends out of other children; Xvfb gets the write end only as its
  // descriptor 3.
  if (pipe2(fds, O_CLOEXEC) != 0) return "";
  SpawnOptions options;
  options.program = xvfb;
  options.args = {"-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24", "-noreset"};
  options.out = ChildStream::null();
  options.err = ChildStream::null();
  options.descriptors = {{fds[1], 3}};  // the display number comes back here
  *pid = spawn(options).pid;
  // This copy must go before the reading starts: while it is open, a server that dies would never
  // show up as the end of the pipe.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Each byte may take up to 20 seconds. The line break after the number ends the loop, as does
  // the end of the pipe, which leaves "" if the server gave up without writing.
  while (*pid > 0 && poll(&p, 1, 20000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  return number;
}

}  // namespace

XSession::XSession() {
  const std::string xvfb = find_program("Xvfb");
  if (xvfb.empty()) return;
  // Servers started at the same moment can choose the same free display, and all but one of
  // them then give up ("server already running"): such a start is tried again a little later.
  std::string number;
  for (int attempt = 0; attempt < 5 && number.empty(); ++attempt) {
    if (attempt > 0) {
      // The server of the failed attempt is ended first, since the next start overwrites its PID.
      if (xvfb_ > 0) kill_and_reap(xvfb_);
      xvfb_ = -1;
      // The PID part separates test processes that collided: on attempt 2, process 1234 waits 100
      // + 34 = 134 ms.
      std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt + getpid() % 50));
    }
    number = start_xvfb(xvfb, &xvfb_);
  }
  if (number.empty()) return;
  name_ = ":" + number;
  XSetErrorHandler(ignore_errors);  // windows of other programs may vanish while looked at
  // The condition stores the connection itself. If all tries fail, display_ stays null and ok()
  // reports it.
  eventually([this] { return (display_ = XOpenDisplay(name_.c_str())) != nullptr; }, 10);
}

// The tray and the connection are clients of the server, so both go before it. The server gets
// five seconds to end on SIGTERM and is killed after that.
XSession::~XSession() {
  tray_.reset();
  if (display_) XCloseDisplay(display_);
  if (xvfb_ > 0) {
    kill(xvfb_, SIGTERM);
    if (wait_for_exit(xvfb_, 5) == -1) kill_and_reap(xvfb_);
  }
}

bool XSession::start_tray() {
  const std::string trayer = find_program("trayer");
  if (trayer.empty() || !display_) return false;
  tray_ = std::make_unique<ChildProcess>(
      trayer,
      std::vector<std::string>{"--edge", "top", "--align", "right", "--widthtype", "request",
                               "--height", "32", "--SetDockType", "false"},
      environment_with_display(name_), false);
  return eventually([this] { return tray_running(); }, 20);
}

// The owner of this selection is the notification area of screen 0, so this tells that the tray is
// ready and not merely that its process exists.
bool XSession::tray_running() const {
  Atom selection = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False);
  return XGetSelectionOwner(display_, selection) != None;
}

// A window that has vanished yields just its id, with no size and not viewable, so callers can
// pass on ids that may be out of date.
WindowInfo XSession::info(Window window) {
  WindowInfo out;
  out.id = window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return out;
  out.width = attributes.width;
  out.height = attributes.height;
  // IsViewable also requires all ancestors to be mapped; a mapped window inside a hidden one does
  // not count.
  out.viewable = attributes.map_state == IsViewable;
  Window child;
  // The attributes give a position relative to the parent, so the window's own origin is
  // translated to the root instead.
  XTranslateCoordinates(display_, window, root(), 0, 0, &out.x, &out.y, &child);
  char* name = nullptr;
  if (XFetchName(display_, window, &name) && name) {
    out.name = name;
    XFree(name);
  }
  return out;
}

std::vector<WindowInfo> XSession::children(Window window) {
  std::vector<WindowInfo> out;
  Window root_return, parent_return;
  Window* list = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, window, &root_return, &parent_return, &list, &count)) return out;
  for (unsigned i = 0; i < count; ++i) out.push_back(info(list[i]));
  if (list) XFree(list);
  return out;
}

// Returns 0 for the root window and for a window that no longer exists.
Window XSession::parent(Window window) {
  Window root_return, parent_return = 0;
  Window* list = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, window, &root_return, &parent_return, &list, &count) && list)
    XFree(list);
  return parent_return;
}

// Walks the whole tree from the root, each window before its children. Name, instance and class
// are combined into one match, so a window is listed once even when several of them equal the key.
std::vector<WindowInfo> XSession::find(const std::string& key) {
  std::vector<WindowInfo> out;
  std::function<void(Window)> walk = [&](Window window) {
    WindowInfo w = info(window);
    bool match = w.name == key;
    XClassHint hint = {nullptr, nullptr};
    if (XGetClassHint(display_, window, &hint)) {
      match = match || (hint.res_name && key == hint.res_name) ||
              (hint.res_class && key == hint.res_class);
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    if (match) out.push_back(w);
    Window root_return, parent_return;
    Window* list = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root_return, &parent_return, &list, &count)) return;
    // The ids are copied so that Xlib's list is freed before the recursion; a window without
    // children gives a null list and an empty copy.
    std::vector<Window> kids(list, list + count);
    if (list) XFree(list);
    for (Window kid : kids) walk(kid);
  };
  walk(root());
  return out;
}

bool XSession::wait_viewable(const std::string& key, double seconds, WindowInfo* out) {
  return eventually(
      [&] {
        for (const WindowInfo& w : find(key)) {
          if (w.viewable) {
            if (out) *out = w;
            return true;
          }
        }
        return false;
      },
      seconds);
}

// A window that does not exist counts as not viewable, so this succeeds at once if none was ever
// opened.
bool XSession::wait_not_viewable(const std::string& key, double seconds) {
  return eventually(
      [&] {
        for (const WindowInfo& w : find(key))
          if (w.viewable) return false;
        return true;
      },
      seconds);
}

std::string XSession::property_text(Window window, const char* property) {
  Atom atom = XInternAtom(display_, property, False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string out;
  // The length is in units of 32 bits, so at most 4096 bytes are read. Only properties of 8-bit
  // items are text; others give "", but their data is still freed.
  if (XGetWindowProperty(display_, window, atom, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (format == 8) out.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return out;
}

bool XSession::xdotool(const std::vector<std::string>& args) {
  ChildProcess run(find_program("xdotool"), args, environment_with_display(name_), false);
  return run.wait_exit(20) == 0;
}

bool XSession::move(int x, int y) {
  return xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

// xdotool clicks where the pointer is, so the move comes first and a failed move prevents the
// click.
bool XSession::click(int x, int y, int button) {
  return move(x, y) && xdotool({"click", std::to_string(button)});
}

void XSession::send_delete_window(Window window) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. The sync makes
  // sure the server has handled the request before this returns.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

double XSession::stroke_width(int x, int y, int width, int height) {
  XImage* image = XGetImage(display_, root(), x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return 0;
  auto dark = [image](int i, int j) {
    const unsigned long p = XGetPixel(image, i, j);
    // Weighted brightness from 8-bit channels with red on top: pure red gives 255 * 3 / 10 = 76
    // and is dark, pure green gives 153 and is not.
    return (((p >> 16) & 0xff) * 3 + ((p >> 8) & 0xff) * 6 + (p & 0xff)) / 10 < 100;
  };
  // Horizontal runs of dark pixels; long ones are horizontal strokes and underlines, the short
  // ones cross the stems, whose width is what bold changes.
  long runs = 0, pixels = 0;
  for (int j = 0; j < height; ++j) {
    int run = 0;
    // One step past the right edge closes a run that touches it.
    for (int i = 0; i <= width; ++i) {
      if (i < width && dark(i, j)) {
        ++run;
        continue;
      }
      // Runs of 1, 2 and 9 pixels give (1 + 2) / 2 = 1.5, as the 9 is left out.
      if (run > 0 && run <= 4) {
        ++runs;
        pixels += run;
      }
      run = 0;
    }
  }
  XDestroyImage(image);
  return runs ? static_cast<double>(pixels) / runs : 0;
}

}  // namespace orva_test
