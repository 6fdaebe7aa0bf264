/*
 * Replaces Xlib's fatal error handler with one that only counts, so callers compare counts around
 * a request.
 */
#include "platform/posix/x11_errors.h"

#include <atomic>
#include <mutex>

namespace orva {
namespace {

std::atomic<unsigned long> g_errors{0};

int count_error(Display*, XErrorEvent*) {
  ++g_errors;
  return 0;
}

}  // namespace

void install_x11_error_handler() {
  static std::once_flag once;
  std::call_once(once, [] { XSetErrorHandler(count_error); });
}

unsigned long x11_error_count() { return g_errors.load(); }

bool x11_failed_since(Display* display, unsigned long before) {
  // Errors arrive asynchronously; without this round trip the count could still be the old one.
  XSync(display, False);
  return g_errors.load() != before;
}

}  // namespace orva
