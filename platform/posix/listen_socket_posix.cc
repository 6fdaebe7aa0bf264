#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/listen_socket.h"

namespace orva {

int listening_socket_option() { return SO_REUSEADDR; }

LoopbackListen listen_on_ipv6_loopback(int port, int backlog, SocketHandle* socket_out,
                                       int* error) {
  const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) {
    *error = errno;
    return errno == EAFNOSUPPORT ? LoopbackListen::kNoAddress : LoopbackListen::kFailed;
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, listening_socket_option(), &on, sizeof on);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(static_cast<std::uint16_t>(port));
  address.sin6_addr = in6addr_loopback;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, backlog) != 0) {
    *error = errno;
    close(fd);
    // A kernel without IPv6 on its loopback has no such address to bind.
    return *error == EADDRNOTAVAIL ? LoopbackListen::kNoAddress : LoopbackListen::kFailed;
  }
  *socket_out = fd;
  return LoopbackListen::kListening;
}

}  // namespace orva
