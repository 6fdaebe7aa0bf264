// The listening socket's options.
#ifndef ORVA_PLATFORM_LISTEN_SOCKET_H
#define ORVA_PLATFORM_LISTEN_SOCKET_H

namespace orva {

// The socket option that the server's listening socket is bound with: on POSIX the port can be
// bound again at once after a restart; on Windows the port is the server's alone, so that no
// other program can bind it while the server listens.
int listening_socket_option();

}  // namespace orva

#endif  // ORVA_PLATFORM_LISTEN_SOCKET_H
