// Connecting a client context to its endpoint.
#ifndef ORVA_CONTRACT_ENDPOINT_CONNECT_H
#define ORVA_CONTRACT_ENDPOINT_CONNECT_H

#include <atomic>

#include "contract/orva_soap.h"

namespace orva {

// The toolkit's connection step (its `fopen` callback) for the plain TCP connections of this
// service: a new connection to `host`:`port` for every exchange, as the toolkit makes it, with
// TCP_NODELAY, but without the toolkit's socket mode and buffer calls around it, and with the
// host's addresses resolved once per thread and host: a connection that fails on remembered
// addresses resolves the name again and tries the fresh ones. Failures are reported as the
// toolkit reports them (SOAP_TCP_ERROR and its texts). A context with settings that this step
// does not handle (a connection time-out or retry, a proxy, a client address, keep-alive probes,
// UDP, TLS) gets the toolkit's own step, `toolkit_open`.
SOAP_SOCKET connect_endpoint(struct soap* soap, const char* endpoint, const char* host, int port);

// The toolkit's own connection step, as soap_init sets it; endpoint_setup keeps it here.
using ConnectStep = SOAP_SOCKET (*)(struct soap*, const char*, const char*, int);
extern std::atomic<ConnectStep> toolkit_open;

}  // namespace orva

#endif  // ORVA_CONTRACT_ENDPOINT_CONNECT_H
