/*
 * Sets process-wide state for a server: glibc's malloc thresholds, Xlib's locking and the handling
 * of SIGPIPE.
 */
#include <X11/Xlib.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <csignal>

#include "platform/process_setup.h"

namespace orva {

void prepare_server_process(std::size_t kept_free_bytes) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kept_free_bytes));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kept_free_bytes));
#else
  (void)kept_free_bytes;
#endif
  // Has to come before other Xlib calls in a process whose threads share Xlib.
  XInitThreads();
  // Writing to a connection the peer has closed then fails with EPIPE instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace orva
