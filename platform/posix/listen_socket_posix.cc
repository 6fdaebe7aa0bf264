/*
 * Names SO_REUSEADDR as the option for listening sockets on POSIX.
 */
#include <sys/socket.h>

#include "platform/listen_socket.h"

namespace orva {

int listening_socket_option() { return SO_REUSEADDR; }

}  // namespace orva
