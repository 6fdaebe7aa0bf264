// The server's listening sockets: the option they are bound with, and the one on the IPv6
// loopback that the server opens beside the toolkit's on the IPv4 loopback.
#ifndef ORVA_PLATFORM_LISTEN_SOCKET_H
#define ORVA_PLATFORM_LISTEN_SOCKET_H

#include "platform/socket_io.h"

namespace orva {

// The socket option that the server's listening sockets are bound with: on POSIX the port can be
// bound again at once after a restart; on Windows the port is the server's alone, so that no
// other program can bind it while the server listens.
int listening_socket_option();

// What listen_on_ipv6_loopback found.
enum class LoopbackListen {
  kListening,  // *socket listens
  kNoAddress,  // the machine has no IPv6 loopback: nothing to listen on
  kFailed,     // the address exists but could not be bound (taken, say): *error tells why
};

// Opens a socket listening on [::1]:port for IPv6 only, bound with listening_socket_option(),
// not inherited by child programs, with room for `backlog` pending connections.
LoopbackListen listen_on_ipv6_loopback(int port, int backlog, SocketHandle* socket, int* error);

}  // namespace orva

#endif  // ORVA_PLATFORM_LISTEN_SOCKET_H
