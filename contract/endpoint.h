// Endpoint set-up: how every context of the service is prepared before it is used.
#ifndef ORVA_CONTRACT_ENDPOINT_H
#define ORVA_CONTRACT_ENDPOINT_H

#include <cstddef>

#include "contract/namespaces.h"

namespace orva {

// The server's address: fixed host and port.
constexpr const char* kServerHost = "localhost";
constexpr int kServerPort = 18041;
constexpr const char* kDefaultEndpoint = "http://localhost:18041";

// The most bytes of doubles that one request may make the server hold in its private buffers,
// and so the most items that either side reads into one array.
constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 30;
constexpr std::size_t kMaxArrayItems = kMaxRequestBytes / sizeof(double);

// Initialises `ctx` with the toolkit's defaults and makes it use `ns` (or, when `ns` is null, the
// template with its placeholder). On top of the defaults every context of this system:
//   - reads and writes texts as UTF-8, unchanged both ways;
//   - reads every message under the rules of message_rules.h;
//   - never raises SIGPIPE when a peer closes early (the process would end silently);
//   - reads arrays of up to kMaxArrayItems items;
//   - leaves its sockets' buffer sizes to the system;
//   - connects through connect_endpoint (endpoint_connect.h);
//   - writes no multi-referenced data and does no analysis for it;
//   - sends and receives through the steps of transfer.h, with no time limits until it is given
//     some.
void endpoint_setup(struct soap* ctx, const ServiceNamespaces* ns);

}  // namespace orva

#endif  // ORVA_CONTRACT_ENDPOINT_H
