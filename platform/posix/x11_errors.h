// X protocol errors of the whole process: counted, never fatal and never printed. A request that
// may fail for reasons outside the program's control (another client's window vanished) is
// followed by `x11_failed_since`.
#ifndef ORVA_PLATFORM_POSIX_X11_ERRORS_H
#define ORVA_PLATFORM_POSIX_X11_ERRORS_H

#include <X11/Xlib.h>

namespace orva {

// Installs the process-wide error handler; later calls do nothing.
void install_x11_error_handler();
// The number of errors seen so far.
unsigned long x11_error_count();
// Waits until `display` has processed every request so far; true when an error arrived since
// the count was `before`.
bool x11_failed_since(Display* display, unsigned long before);

}  // namespace orva

#endif  // ORVA_PLATFORM_POSIX_X11_ERRORS_H
