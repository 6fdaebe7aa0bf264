/* Exits 0 when a notification area owns the system tray selection of screen 0 of the display
 * that DISPLAY names, 1 when none does, 2 without a display. A build-machine tool of the
 * desktop tests: Wine docks its icons only into a tray that is there when the icon is added. */
#include <X11/Xlib.h>

int main(void) {
  Display* display = XOpenDisplay(0);
  if (!display) return 2;
  const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
  const int owned = XGetSelectionOwner(display, selection) != None;
  XCloseDisplay(display);
  return owned ? 0 : 1;
}
