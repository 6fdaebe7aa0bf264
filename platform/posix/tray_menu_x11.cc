/*
 * Draws and runs a popup menu directly on Xlib. The constructor copies the items, lays out the
 * rows and creates the windows unmapped, so that open() only has to place, map and grab. From then
 * on handle() drives the menu: Expose events repaint rows, motion and arrow keys move highlight_,
 * and a button release, Return or a mnemonic leads to choose(), which closes the menu before the
 * callback runs. Without a font or items window_ stays 0, and open() and handle() then do nothing.
 */
#include "platform/posix/tray_menu_x11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace orva {
namespace {

constexpr int kTextIndent = 24;
constexpr int kRightPadding = 24;
constexpr int kMinimumWidth = 120;
constexpr int kSeparatorHeight = 9;
constexpr int kGrabAttempts = 50;

// Indices into pixels_: a further entry needs a larger array there and a colour in the
// constructor.
enum Pixel { kBackground, kText, kHighlight, kHighlightText, kSeparator };

void set_class(Display* display, Window window, const char* res_name) {
  XClassHint hint;
  hint.res_name = const_cast<char*>(res_name);
  hint.res_class = const_cast<char*>("OrvaHost");
  XSetClassHint(display, window, &hint);
}

}  // namespace

X11PopupMenu::X11PopupMenu(Display* display, const TrayMenuItem* items, int count,
                           std::function<void(int)> choose)
    : display_(display), choose_(std::move(choose)), fonts_(display) {
  if (!fonts_.ok() || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    Item item;
    item.command = items[i].command;
    // A null label marks a separator; parse_mnemonic turns the null into empty text.
    item.separator = items[i].label == nullptr;
    item.text = parse_mnemonic(items[i].label);
    items_.push_back(item);
  }
  const int screen = DefaultScreen(display_);
  pixels_[kBackground] = named_pixel(display_, "#f0f0f0", WhitePixel(display_, screen));
  pixels_[kText] = BlackPixel(display_, screen);
  pixels_[kHighlight] = named_pixel(display_, "#3a6ea5", BlackPixel(display_, screen));
  pixels_[kHighlightText] = WhitePixel(display_, screen);
  pixels_[kSeparator] = named_pixel(display_, "#a0a0a0", BlackPixel(display_, screen));
  layout();

  XSetWindowAttributes attributes;
  // The window manager neither moves nor decorates an override-redirect window, so it stays at x_,
  // y_, which item_at relies on.
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixel = pixels_[kBackground];
  attributes.border_pixel = named_pixel(display_, "#808080", BlackPixel(display_, screen));
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
  window_ = XCreateWindow(
      display_, RootWindow(display_, screen), 0, 0, width_, height_, 1, CopyFromParent, InputOutput,
      CopyFromParent, CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWEventMask,
      &attributes);
  if (!window_) return;
  XStoreName(display_, window_, "tray");
  set_class(display_, window_, "orvahost-menu");
  Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
  Atom popup = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  // Xlib takes format 32 data as an array of longs, whatever their size; an Atom is an unsigned
  // long, so its address fits.
  XChangeProperty(display_, window_, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&popup), 1);
  // Rows select only Expose, so pointer events over them propagate to window_. items_ keeps the
  // order of the caller's array, which is how a row finds its label here.
  for (Item& item : items_) {
    XSetWindowAttributes child;
    child.background_pixel = pixels_[kBackground];
    child.event_mask = ExposureMask;
    item.window =
        XCreateWindow(display_, window_, 0, item.y, width_, item.height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &child);
    // Each row carries its label, so that accessibility tools and tests can read the menu.
    XStoreName(display_, item.window, item.separator ? "" : items[&item - &items_[0]].label);
  }
  gc_ = XCreateGC(display_, window_, 0, nullptr);
}

// An open menu gives its grabs back first. Destroying window_ takes the row windows with it, and
// the flush sends requests that Xlib would otherwise keep buffered.
X11PopupMenu::~X11PopupMenu() {
  if (open_) dismiss();
  if (gc_) XFreeGC(display_, gc_);
  if (window_) XDestroyWindow(display_, window_);
  XFlush(display_);
}

// Stacks the rows from the top. With a font height of 13 a row is 21 high, so an item, a separator
// and an item start at 0, 21 and 30. Labels are measured in bold because the default item is known
// only in open().
void X11PopupMenu::layout() {
  const int row = std::max(20, fonts_.height() + 8);
  int y = 0;
  int widest = 0;
  for (Item& item : items_) {
    item.y = y;
    item.height = item.separator ? kSeparatorHeight : row;
    y += item.height;
    if (!item.separator) widest = std::max(widest, fonts_.width(item.text.text, true));
  }
  width_ = std::max(kMinimumWidth, kTextIndent + widest + kRightPadding);
  height_ = std::max(1, y);
}

void X11PopupMenu::open(int default_item, int x, int y) {
  if (!window_) return;
  if (open_) dismiss();
  default_item_ = default_item;
  highlight_ = -1;
  const int screen = DefaultScreen(display_);
  const int screen_w = DisplayWidth(display_, screen);
  const int screen_h = DisplayHeight(display_, screen);
  // X keeps the one-pixel border outside a window's width and height, hence one more pixel on each
  // side.
  const int outer_w = width_ + 2;
  const int outer_h = height_ + 2;
  // Top-left at the point where it fits; otherwise it opens to the left of and above the point.
  if (x + outer_w > screen_w) x -= outer_w;
  if (y + outer_h > screen_h) y -= outer_h;
  // On a 1920-pixel screen with an outer width of 122, x = 1900 would end at 2022 and has become
  // 1778. The clamp covers the case where that side has no room either; a menu larger than the
  // screen starts at 0.
  x_ = std::max(0, std::min(x, screen_w - outer_w));
  y_ = std::max(0, std::min(y, screen_h - outer_h));
  XMoveWindow(display_, window_, x_, y_);
  XMapSubwindows(display_, window_);
  // Mapping comes before the grabs, since X refuses to grab for a window that is not viewable.
  XMapRaised(display_, window_);
  open_ = true;
  // The grab is what lets a click anywhere else dismiss the menu. It can fail for a moment while
  // another client still holds one.
  const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  // Waits up to half a second (50 tries, 10 ms apart), blocking the calling thread; the keyboard
  // loop below may take as long again.
  for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
    if (XGrabPointer(display_, window_, True, mask, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) == GrabSuccess)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
    if (XGrabKeyboard(display_, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
        GrabSuccess)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XFlush(display_);
}

// Closes without calling choose_, so Escape and a click outside report nothing. Calling it on a
// closed menu has no effect.
void X11PopupMenu::dismiss() {
  if (!open_) return;
  open_ = false;
  highlight_ = -1;
  XUngrabKeyboard(display_, CurrentTime);
  XUngrabPointer(display_, CurrentTime);
  XUnmapWindow(display_, window_);
  XFlush(display_);
}

// Repaints the whole row from items_, highlight_ and default_item_, so it serves both Expose and
// highlight changes. A separator is a grey line with a white one under it, at 4 and 5 in its 9
// pixels.
void X11PopupMenu::draw_item(int index) {
  const Item& item = items_[index];
  const bool lit = index == highlight_;
  XSetForeground(display_, gc_, pixels_[lit ? kHighlight : kBackground]);
  XFillRectangle(display_, item.window, gc_, 0, 0, width_, item.height);
  if (item.separator) {
    const int mid = item.height / 2;
    XSetForeground(display_, gc_, pixels_[kSeparator]);
    XDrawLine(display_, item.window, gc_, 2, mid, width_ - 3, mid);
    XSetForeground(display_, gc_, WhitePixel(display_, DefaultScreen(display_)));
    XDrawLine(display_, item.window, gc_, 2, mid + 1, width_ - 3, mid + 1);
    return;
  }
  XSetForeground(display_, gc_, pixels_[lit ? kHighlightText : kText]);
  // Centres the text: a row of 21 with font height 13 and ascent 11 puts the baseline at 15.
  const int baseline = (item.height - fonts_.height()) / 2 + fonts_.ascent();
  fonts_.draw(item.window, gc_, kTextIndent, baseline, item.text.text, index == default_item_,
              item.text.mnemonic);
}

// Maps a root position to a row index, or -1 outside the rows. The extra 1 skips the border: with
// x_ = 100, root x 100 is on the border and 101 is column 0.
int X11PopupMenu::item_at(int root_x, int root_y) const {
  const int x = root_x - x_ - 1;
  const int y = root_y - y_ - 1;
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (y >= items_[i].y && y < items_[i].y + items_[i].height) return static_cast<int>(i);
  }
  return -1;
}

void X11PopupMenu::set_highlight(int index) {
  // A separator counts as no row, so moving onto one clears the highlight.
  if (index >= 0 && items_[index].separator) index = -1;
  if (index == highlight_) return;
  const int previous = highlight_;
  // Changed before drawing, because draw_item compares against highlight_ to pick the colours.
  highlight_ = index;
  if (previous >= 0) draw_item(previous);
  if (highlight_ >= 0) draw_item(highlight_);
  XFlush(display_);
}

// The command is read and the grabs are released before the callback, which therefore runs with
// the menu closed.
void X11PopupMenu::choose(int index) {
  const int command = items_[index].command;
  dismiss();
  choose_(command);
}

// Moves to the next row in the direction of `step` (1 or -1), wrapping round and skipping
// separators. Adding n keeps the remainder non-negative: from row 0 of 5, up gives (0 - 1 + 5) % 5
// = 4. With no highlight it starts at the first or last row, and the bounded loop ends even if all
// rows are separators.
void X11PopupMenu::move_highlight(int step) {
  const int n = static_cast<int>(items_.size());
  int index = highlight_;
  for (int tries = 0; tries < n; ++tries) {
    index = index < 0 ? (step > 0 ? 0 : n - 1) : (index + step + n) % n;
    if (!items_[index].separator) {
      set_highlight(index);
      return;
    }
  }
}

void X11PopupMenu::key(const XKeyEvent& event) {
  char text[8] = {};
  KeySym symbol = NoSymbol;
  // XLookupString takes a non-const event.
  XKeyEvent copy = event;
  const int length = XLookupString(&copy, text, sizeof text - 1, &symbol, nullptr);
  switch (symbol) {
    case XK_Escape:
      dismiss();
      return;
    case XK_Up:
    case XK_KP_Up:
      move_highlight(-1);
      return;
    case XK_Down:
    case XK_KP_Down:
      move_highlight(1);
      return;
    case XK_Return:
    case XK_KP_Enter:
      if (highlight_ >= 0) choose(highlight_);
      return;
    default:
      break;
  }
  // Modifier and function keys yield no single character and end here.
  if (length != 1) return;
  // A mnemonic that one item has chooses it; one that several share moves between them.
  const int wanted = std::tolower(static_cast<unsigned char>(text[0]));
  std::vector<int> matches;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.separator || item.text.mnemonic < 0) continue;
    const unsigned char c = static_cast<unsigned char>(item.text.text[item.text.mnemonic]);
    if (std::tolower(c) == wanted) matches.push_back(static_cast<int>(i));
  }
  if (matches.size() == 1) {
    choose(matches[0]);
  } else if (!matches.empty()) {
    // matches is ascending, so this finds the next one below the highlight: with rows 1 and 4,
    // highlight 1 goes to 4, and 4 wraps to 1. From no highlight (-1) it is the first. Return then
    // chooses.
    auto next = std::upper_bound(matches.begin(), matches.end(), highlight_);
    set_highlight(next == matches.end() ? matches[0] : *next);
  }
}

bool X11PopupMenu::handle(const XEvent& event) {
  if (!window_) return false;
  // Handled before the open_ check, because an Expose may still be queued when the menu closes.
  if (event.type == Expose) {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].window == event.xexpose.window) {
        // count tells how many Expose events still follow for this window; drawing at the last one
        // paints the row once.
        if (event.xexpose.count == 0) draw_item(static_cast<int>(i));
        return true;
      }
    }
    return event.xexpose.window == window_;
  }
  if (!open_) return false;
  // While the menu is open it holds the grabs: every pointer and key event is the menu's.
  switch (event.type) {
    case MotionNotify:
      set_highlight(item_at(event.xmotion.x_root, event.xmotion.y_root));
      return true;
    case ButtonPress:
      // A press only dismisses, and only outside the rows; choosing waits for the release, so
      // press, drag and release works too.
      if (item_at(event.xbutton.x_root, event.xbutton.y_root) < 0) dismiss();
      return true;
    case ButtonRelease: {
      if (event.xbutton.button != Button1) return true;
      const int index = item_at(event.xbutton.x_root, event.xbutton.y_root);
      // A release on a separator or outside the rows leaves the menu open.
      if (index >= 0 && !items_[index].separator) choose(index);
      return true;
    }
    case KeyPress:
      key(event.xkey);
      return true;
    case KeyRelease:
    case EnterNotify:
    case LeaveNotify:
      return true;
    default:
      return false;
  }
}

}  // namespace orva
