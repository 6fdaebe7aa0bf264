// Who holds a loopback port: for the server's message when another program listens there first.
#ifndef ORVA_PLATFORM_PORT_HOLDER_H
#define ORVA_PLATFORM_PORT_HOLDER_H

#include <string>

namespace orva {

// The name of the user whose socket listens on `port` of a loopback (or every) address, or their
// number where the name is not known; empty when no listener is found or the system cannot tell.
std::string loopback_port_holder(int port);

// Whether the socket listening on `port` belongs to another user than the caller: true only when
// the system tells so (where it cannot tell, or nothing listens, false).
bool port_held_by_another_user(int port);

}  // namespace orva

#endif  // ORVA_PLATFORM_PORT_HOLDER_H
