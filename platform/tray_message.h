// Sending a registered message to a program's tray window, found by the window's name, from
// any other program of the same desktop.
#ifndef ORVA_PLATFORM_TRAY_MESSAGE_H
#define ORVA_PLATFORM_TRAY_MESSAGE_H

namespace orva {

// Sends the registered message `message` to every window whose name or class is `window_name`.
// Returns how many windows it was sent to, or -1 when no display can be reached.
int send_tray_message(const char* window_name, const char* message);

}  // namespace orva

#endif  // ORVA_PLATFORM_TRAY_MESSAGE_H
