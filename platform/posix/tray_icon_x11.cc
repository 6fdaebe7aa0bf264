/*
 * Shows an icon in the desktop's notification area and turns X events on its window into
 * TrayIconEvents. dock() creates the window and asks the tray manager to take it in; from then on
 * the owner has to pass the display's events to handle(), because drawing, resizing and the loss
 * of the area all arrive that way. The tooltip is a second window that depends on time as well as
 * events: the owner sleeps no longer than timeout_ms() and then calls tick(). A zero window_ means
 * that there is no icon, and a zero tip_ that no tooltip is up.
 */
#include "platform/posix/tray_icon_x11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>

#include "platform/posix/x11_errors.h"

namespace orva {
namespace {

// Only a starting size; the tray manager may resize the window, and ConfigureNotify then brings
// the real one.
constexpr int kInitialSize = 24;
constexpr long kRequestDock = 0;      // SYSTEM_TRAY_REQUEST_DOCK
constexpr long kXembedMapped = 1;     // XEMBED_MAPPED
constexpr int kDoubleClickMs = 500;   // second left press within this time: double-click
constexpr int kTooltipDelayMs = 500;  // pointer at rest on the icon this long: tooltip
constexpr int kTooltipPadding = 4;

// Position of the lowest set bit: 0xff0000 gives 16. A zero mask gives 0 instead of looping
// forever.
int shift_of(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Rescales 0..255 to the width of the mask, rounding to nearest, and moves it into place. For mask
// 0xf800 the maximum is 31, so 128 becomes (128 * 31 + 127) / 255 = 16, shifted left by 11 to
// 0x8000.
unsigned long scale_channel(unsigned value, unsigned long mask) {
  if (!mask) return 0;
  const unsigned long max = mask >> shift_of(mask);
  return ((value * max + 127) / 255) << shift_of(mask);
}

void set_class(Display* display, Window window, const char* res_name) {
  XClassHint hint;
  hint.res_name = const_cast<char*>(res_name);
  hint.res_class = const_cast<char*>("OrvaHost");
  XSetClassHint(display, window, &hint);
}

void set_names(Display* display, Window window, const std::string& text) {
  // The title is set twice: in the older WM_NAME and as UTF-8 in _NET_WM_NAME, which current
  // desktops prefer.
  XStoreName(display, window, text.c_str());
  Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, net_name, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

}  // namespace

// Copies the pixels and the text, so the caller's image need not outlive the call. Pixels are read
// as width * height values without padding between rows; a negative size counts as 0, which leaves
// nothing to draw.
X11TrayIcon::X11TrayIcon(Display* display, const TrayImage& image, const char* tooltip,
                         std::function<void(TrayIconEvent)> notify)
    : display_(display),
      pixels_(image.pixels, image.pixels + static_cast<size_t>(std::max(0, image.width)) *
                                               static_cast<size_t>(std::max(0, image.height))),
      image_w_(std::max(0, image.width)),
      image_h_(std::max(0, image.height)),
      tooltip_(tooltip ? tooltip : ""),
      notify_(std::move(notify)),
      fonts_(display) {}

X11TrayIcon::~X11TrayIcon() {
  hide_tooltip();
  if (window_) {
    XDestroyWindow(display_, window_);
    forget_window();
  }
  XFlush(display_);
}

// Drops the state without destroying the window, since on DestroyNotify the server has already
// done so. Where the window still exists, the caller destroys it first. The graphics context is a
// resource of its own and has to be freed either way.
void X11TrayIcon::forget_window() {
  if (gc_) XFreeGC(display_, gc_);
  gc_ = nullptr;
  window_ = 0;
  hovering_ = false;
}

// True means that the request was sent or that a window already exists, not that the icon is
// visible yet. False leaves no window behind, so the call can be repeated.
bool X11TrayIcon::dock() {
  if (window_) return true;
  const int screen = DefaultScreen(display_);
  char selection_name[32];
  // Each screen has its own tray: screen 0 gives _NET_SYSTEM_TRAY_S0, and the window that owns
  // this selection is the tray manager.
  std::snprintf(selection_name, sizeof selection_name, "_NET_SYSTEM_TRAY_S%d", screen);
  Atom selection = XInternAtom(display_, selection_name, False);
  Window manager = XGetSelectionOwner(display_, selection);
  if (manager == None) return false;

  XSetWindowAttributes attributes;
  // The parent's background shows wherever draw() leaves a pixel out, which gives the icon its
  // transparent parts.
  attributes.background_pixmap = ParentRelative;
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  window_ = XCreateWindow(display_, RootWindow(display_, screen), 0, 0, kInitialSize, kInitialSize,
                          0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixmap | CWEventMask, &attributes);
  if (!window_) return false;
  width_ = height_ = kInitialSize;
  set_names(display_, window_, tooltip_);
  set_class(display_, window_, "orvahost-tray");
  XSizeHints hints;
  hints.flags = PMinSize;
  hints.min_width = hints.min_height = 16;
  XSetWMNormalHints(display_, window_, &hints);
  Atom xembed_info = XInternAtom(display_, "_XEMBED_INFO", False);
  // Protocol version and flags. The mapped flag asks the tray manager to map the window once it is
  // embedded, so no XMapWindow is called here; otherwise the icon would appear as a loose window
  // on the desktop.
  long info[2] = {0, kXembedMapped};
  XChangeProperty(display_, window_, xembed_info, xembed_info, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(info), 2);
  gc_ = XCreateGC(display_, window_, 0, nullptr);

  // Taken before the request, so that errors from earlier work on this connection are not mistaken
  // for a failed docking.
  const unsigned long errors = x11_error_count();
  XEvent request = {};
  request.xclient.type = ClientMessage;
  request.xclient.window = manager;
  request.xclient.message_type = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = CurrentTime;
  request.xclient.data.l[1] = kRequestDock;
  request.xclient.data.l[2] = static_cast<long>(window_);
  XSendEvent(display_, manager, False, NoEventMask, &request);
  if (x11_failed_since(display_, errors)) {  // the manager vanished in between
    XDestroyWindow(display_, window_);
    forget_window();
    XFlush(display_);
    return false;
  }
  return true;
}

void X11TrayIcon::draw() {
  if (!window_ || width_ <= 0 || height_ <= 0 || image_w_ <= 0 || image_h_ <= 0) return;
  XClearWindow(display_, window_);
  // The image goes into the largest centred square: a 30x24 window gives side 24, left 3 and top
  // 0.
  const int side = std::min(width_, height_);
  const int left = (width_ - side) / 2;
  const int top = (height_ - side) / 2;
  const int screen = DefaultScreen(display_);
  Visual* visual = DefaultVisual(display_, screen);
  const bool true_color = visual->c_class == TrueColor || visual->c_class == DirectColor;
  // Area-average the image down (or up) to the icon's size; pixels at least half opaque are
  // drawn, the rest show the notification area through.
  for (int y = 0; y < side; ++y) {
    const int y0 = y * image_h_ / side;
    // The source rows behind one target row, at least one. From 48 rows to 24, row 5 covers rows
    // 10 and 11; from 16 to 24, row 0 would cover 0 to 0, nothing at all, without the maximum.
    const int y1 = std::max(y0 + 1, (y + 1) * image_h_ / side);
    for (int x = 0; x < side; ++x) {
      const int x0 = x * image_w_ / side;
      const int x1 = std::max(x0 + 1, (x + 1) * image_w_ / side);
      unsigned long a = 0, r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint32_t p = pixels_[static_cast<size_t>(sy) * image_w_ + sx];
          const unsigned pa = p >> 24;
          a += pa;
          // Colours are weighted by alpha, so that the hidden colour of transparent pixels does
          // not tint the edges; dividing by the alpha sum gives the mean back.
          r += ((p >> 16) & 0xff) * pa;
          g += ((p >> 8) & 0xff) * pa;
          b += (p & 0xff) * pa;
          ++n;
        }
      }
      // Skips a mean alpha below 128. It also keeps the divisions below from dividing by zero,
      // since n is at least 1 and so a is at least 128.
      if (a < n * 128) continue;
      // Visuals without colour masks get a plain black silhouette.
      unsigned long pixel = BlackPixel(display_, screen);
      if (true_color) {
        pixel = scale_channel(static_cast<unsigned>(r / a), visual->red_mask) |
                scale_channel(static_cast<unsigned>(g / a), visual->green_mask) |
                scale_channel(static_cast<unsigned>(b / a), visual->blue_mask);
      }
      XSetForeground(display_, gc_, pixel);
      XDrawPoint(display_, window_, gc_, left + x, top + y);
    }
  }
  XFlush(display_);
}

// Creates and maps the window only; the text is drawn when its Expose event reaches handle().
void X11TrayIcon::show_tooltip() {
  if (tip_ || tooltip_.empty() || !fonts_.ok()) return;
  const int screen = DefaultScreen(display_);
  Window root = RootWindow(display_, screen);
  Window child;
  int px = 0, py = 0, wx, wy;
  unsigned mask;
  if (!XQueryPointer(display_, root, &root, &child, &px, &py, &wx, &wy, &mask)) return;
  const int w = fonts_.width(tooltip_, false) + 2 * kTooltipPadding;
  const int h = fonts_.height() + 2 * kTooltipPadding;
  const int screen_w = DisplayWidth(display_, screen);
  const int screen_h = DisplayHeight(display_, screen);
  int x = px;
  int y = py + 20;
  // Below the pointer if it fits, else above; the 2 stands for the one-pixel border on both sides.
  // With a screen 1080 high, the pointer at 1070 and h 22, 1070 + 20 + 22 + 2 is too much, so y
  // becomes 1070 - 22 - 8 = 1040.
  if (y + h + 2 > screen_h) y = py - h - 8;
  // The outer maximum wins for a tooltip wider than the screen, so that the start of the text
  // stays visible.
  x = std::max(0, std::min(x, screen_w - w - 2));
  y = std::max(0, y);

  XSetWindowAttributes attributes;
  // Keeps the window manager from decorating, placing or focusing the tooltip.
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixel = named_pixel(display_, "#ffffe1", WhitePixel(display_, screen));
  attributes.border_pixel = BlackPixel(display_, screen);
  attributes.event_mask = ExposureMask;
  tip_ = XCreateWindow(display_, root, x, y, w, h, 1, CopyFromParent, InputOutput, CopyFromParent,
                       CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWEventMask,
                       &attributes);
  if (!tip_) return;
  set_names(display_, tip_, tooltip_);
  set_class(display_, tip_, "orvahost-tooltip");
  Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
  Atom tooltip = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
  XChangeProperty(display_, tip_, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&tooltip), 1);
  XMapRaised(display_, tip_);
  XFlush(display_);
}

void X11TrayIcon::hide_tooltip() {
  if (!tip_) return;
  XDestroyWindow(display_, tip_);
  tip_ = 0;
  XFlush(display_);
}

// How long the owner may sleep before tick() has work: -1 for no limit, else the rest of the
// delay. A pointer at rest for 200 ms leaves 300; an overdue tooltip gives 0, never a negative
// number that poll would take as no limit.
int X11TrayIcon::timeout_ms() const {
  if (!hovering_ || tip_) return -1;
  const auto due = hover_since_ + std::chrono::milliseconds(kTooltipDelayMs);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

void X11TrayIcon::tick() {
  if (hovering_ && !tip_ && timeout_ms() == 0) show_tooltip();
}

// True means that the event was for the icon or its tooltip and needs no other handler, even if
// nothing was done with it.
bool X11TrayIcon::handle(const XEvent& event) {
  if (tip_ && event.xany.window == tip_) {
    // One exposure can come as several events; a count of 0 marks the last, so the text is drawn
    // once.
    if (event.type == Expose && event.xexpose.count == 0) {
      GC gc = XCreateGC(display_, tip_, 0, nullptr);
      XSetForeground(display_, gc, BlackPixel(display_, DefaultScreen(display_)));
      fonts_.draw(tip_, gc, kTooltipPadding, kTooltipPadding + fonts_.ascent(), tooltip_, false,
                  -1);
      XFreeGC(display_, gc);
      XFlush(display_);
    }
    return true;
  }
  if (!window_ || event.xany.window != window_) return false;
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) draw();
      break;
    case ConfigureNotify:
      // A mere move also sends this event; only a new size needs a redraw.
      if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
        draw();
      }
      break;
    case ReparentNotify:
      // Back on the root window: the notification area went away. The icon goes with it and is
      // not offered again.
      if (event.xreparent.parent == RootWindow(display_, DefaultScreen(display_))) {
        hide_tooltip();
        XDestroyWindow(display_, window_);
        forget_window();
        XFlush(display_);
      }
      break;
    case DestroyNotify:
      // The server has already destroyed the window, and a second XDestroyWindow would be an
      // error. After the icon's own XDestroyWindow, window_ is 0 and the event no longer gets this
      // far.
      forget_window();
      break;
    case EnterNotify:
      hovering_ = true;
      hover_since_ = Clock::now();
      break;
    case LeaveNotify:
      hovering_ = false;
      hide_tooltip();
      break;
    case MotionNotify:
      // Each movement restarts the delay, so the tooltip waits for a pointer at rest; one already
      // showing stays.
      if (!tip_) hover_since_ = Clock::now();
      notify_(TrayIconEvent::kMouseMove);
      break;
    case ButtonPress:
      hide_tooltip();
      hovering_ = false;  // no tooltip again until the pointer comes back
      if (event.xbutton.button == Button1) {
        const bool second =
            left_press_pending_ && event.xbutton.time - last_left_press_ <= Time{kDoubleClickMs};
        // A double-click uses up both presses, so a quick third one starts anew: presses at 1000,
        // 1400 and 1700 ms give down, double-click, down. The double-click replaces the second
        // down event, while both releases are still reported.
        left_press_pending_ = !second;
        last_left_press_ = event.xbutton.time;
        notify_(second ? TrayIconEvent::kLeftDoubleClick : TrayIconEvent::kLeftButtonDown);
      } else if (event.xbutton.button == Button3) {
        // A right press in between breaks the pair, and the next left press counts as a first one.
        left_press_pending_ = false;
        notify_(TrayIconEvent::kRightButtonDown);
      }
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1) notify_(TrayIconEvent::kLeftButtonUp);
      if (event.xbutton.button == Button3) notify_(TrayIconEvent::kRightButtonUp);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace orva
