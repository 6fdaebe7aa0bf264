// The server address: one process-wide text that every exchange of the solver functions and of the
// auto-start sequence posts to and names as its service namespace.
#ifndef ORVA_CLIENT_SERVER_ADDRESS_H
#define ORVA_CLIENT_SERVER_ADDRESS_H

#include "contract/namespaces.h"

namespace orva::link {

// The address buffer itself (kEndpointCapacity bytes, always terminated). Valid for the life of
// the process; its content changes only through `set_server_address`.
const char* server_address();

// Stores `text` when it is not null and shorter than kEndpointCapacity; false (and nothing
// changes) otherwise.
bool set_server_address(const char* text);

// Binds `ns` to the current address: a copy of it, taken whole even while another thread stores
// a new one.
void bind_to_server_address(ServiceNamespaces* ns);

}  // namespace orva::link

#endif  // ORVA_CLIENT_SERVER_ADDRESS_H
