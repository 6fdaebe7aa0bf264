// The tray thread as the server's main thread sees it.
#ifndef ORVA_SERVER_TRAY_H
#define ORVA_SERVER_TRAY_H

namespace orva {

// Starts the tray thread for the server at `address`. Without a display the thread has no window.
void tray_start(const char* address, bool with_display);
// Closes the tray window if it exists (its thread then removes the icon and ends) and waits
// 100 ms. The thread is not joined.
void tray_close();

}  // namespace orva

#endif  // ORVA_SERVER_TRAY_H
