#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/named_pipe.h"

namespace orva {

PipeHold::PipeHold(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  // O_NONBLOCK: an open for reading that returns at once, writer or not.
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

PipeHold::~PipeHold() {
  if (fd_ >= 0) close(fd_);
}

bool PipeHold::wait_for_data(int milliseconds) const {
  if (fd_ < 0) return true;
  // A pipe that never had a writer reports nothing: poll waits for the first data, or for the
  // hang-up of a writer that closed its end.
  struct pollfd p {};
  p.fd = fd_;
  p.events = POLLIN;
  for (;;) {
    const int ready = poll(&p, 1, milliseconds);
    if (ready < 0 && errno == EINTR) continue;
    return ready != 0;
  }
}

}  // namespace orva
