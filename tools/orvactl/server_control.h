// The two questions orvactl puts to the server itself, without OrvaLink (whose load would start a
// server): is one answering, and would it stop.
#ifndef ORVA_TOOLS_ORVACTL_SERVER_CONTROL_H
#define ORVA_TOOLS_ORVACTL_SERVER_CONTROL_H

#include <string>

namespace orvactl {

// True when a server at `address` answers "Server-IsActive" with true.
bool server_answers(const std::string& address);

// Sends "Server-Stop" to `address`; true when the server answered that it stops.
bool server_stop(const std::string& address);

}  // namespace orvactl

#endif  // ORVA_TOOLS_ORVACTL_SERVER_CONTROL_H
