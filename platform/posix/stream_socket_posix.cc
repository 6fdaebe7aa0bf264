/*
 * Opens a TCP connection to the first address in a list that accepts one. The addresses are tried
 * in order, one at a time, and the last failure's errno is what the caller sees when none works.
 */
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/socket_startup.h"
#include "platform/stream_socket.h"

namespace orva {

const int kSendFlags = MSG_NOSIGNAL;

void start_sockets() {}

// An empty list reports ECONNREFUSED. After success *error means nothing, as it may hold an
// earlier address's failure; the caller owns the returned descriptor.
NativeSocket connect_first_stream(const std::vector<SocketAddress>& addresses, int* error) {
  *error = ECONNREFUSED;
  for (const SocketAddress& a : addresses) {
    const auto* address = reinterpret_cast<const sockaddr*>(a.bytes);
    const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
      *error = errno;
      continue;
    }
    const int on = 1;
    // Small writes go out at once instead of waiting for earlier data to be acknowledged. The
    // result is ignored, since the connection works without it.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    int rc;
    do {
      rc = connect(fd, address, static_cast<socklen_t>(a.length));
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return fd;
    *error = errno;
    close(fd);
  }
  return kInvalidSocket;
}

const char* socket_error_text(int code) { return std::strerror(code); }

}  // namespace orva
