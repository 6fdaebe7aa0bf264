#include <winsock2.h>

#include "platform/listen_socket.h"

namespace orva {

// Never SO_REUSEADDR here: on Windows it lets another program bind the same port and take over.
int listening_socket_option() { return SO_EXCLUSIVEADDRUSE; }

}  // namespace orva
