// The controller window as the serve loop sees it. Without a display every call is a no-op and
// the server serves headless.
#ifndef ORVA_SERVER_CONTROLLER_H
#define ORVA_SERVER_CONTROLLER_H

namespace orva {

// Builds the controller window hidden (host "localhost", port 18041); `with_display` false builds
// nothing.
void controller_build(bool with_display);
// Lets the window toolkit process pending events once.
void controller_pump();
// Fills the solver lists from the solver library.
void controller_fill_lists();
// One controller pass of the serve loop: shows or hides the window as asked, pumps it once.
// True when the user asked the serve loop to stop.
bool controller_pass();
// Hides and destroys the window with all its widgets.
void controller_destroy();

}  // namespace orva

#endif  // ORVA_SERVER_CONTROLLER_H
