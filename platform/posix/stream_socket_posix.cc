#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/stream_socket.h"

namespace orva {

static_assert(sizeof(SocketAddress::bytes) >= sizeof(sockaddr_storage), "room for any address");

const int kSendFlags = MSG_NOSIGNAL;

int resolve_stream_addresses(const char* host, int port, std::vector<SocketAddress>* out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  char service[16];
  std::snprintf(service, sizeof service, "%d", port);
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host, service, &hints, &found);
  if (rc != 0) return rc;
  out->clear();
  for (const addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress address{};
    std::memcpy(address.bytes, a->ai_addr, a->ai_addrlen);
    address.length = static_cast<unsigned>(a->ai_addrlen);
    out->push_back(address);
  }
  freeaddrinfo(found);
  return 0;
}

const char* resolver_error_text(int code) { return gai_strerror(code); }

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
