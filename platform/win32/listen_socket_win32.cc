#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/listen_socket.h"
#include "platform/socket_startup.h"

namespace orva {

// Never SO_REUSEADDR here: on Windows it lets another program bind the same port and take over.
int listening_socket_option() { return SO_EXCLUSIVEADDRUSE; }

LoopbackListen listen_on_ipv6_loopback(int port, int backlog, SocketHandle* socket_out,
                                       int* error) {
  start_sockets();
  const SOCKET s = WSASocketW(AF_INET6, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                              WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) {
    *error = WSAGetLastError();
    return *error == WSAEAFNOSUPPORT ? LoopbackListen::kNoAddress : LoopbackListen::kFailed;
  }
  const DWORD on = 1;
  setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&on), sizeof on);
  setsockopt(s, SOL_SOCKET, listening_socket_option(), reinterpret_cast<const char*>(&on),
             sizeof on);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(static_cast<u_short>(port));
  address.sin6_addr = in6addr_loopback;
  if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(s, backlog) != 0) {
    *error = WSAGetLastError();
    closesocket(s);
    return *error == WSAEADDRNOTAVAIL ? LoopbackListen::kNoAddress : LoopbackListen::kFailed;
  }
  *socket_out = static_cast<SocketHandle>(s);
  return LoopbackListen::kListening;
}

}  // namespace orva
