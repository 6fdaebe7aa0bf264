/*
 * Opens a client context's TCP connection, handing over to the toolkit's step when the settings
 * call for it and one is stored. Otherwise it tries the thread's remembered addresses, then
 * freshly resolved ones.
 */
#include "contract/endpoint_connect.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/stream_socket.h"

namespace orva {

std::atomic<ConnectStep> toolkit_open{nullptr};

namespace {

// The addresses of the last host that this thread connected to.
struct ResolvedHost {
  std::string host;
  int port = -1;
  std::vector<SocketAddress> addresses;
};

// One entry per thread, so no lock is needed; connecting to host A, then B, then A again resolves
// three times.
thread_local ResolvedHost t_resolved;

bool needs_the_toolkit(const struct soap* soap, const char* endpoint) {
  // A client_port of 0 counts as set, and a null endpoint does not count as TLS.
  return soap->connect_timeout || soap->connect_retry || soap->connect_flags || soap->proxy_host ||
         soap->client_addr || soap->client_interface || soap->client_port >= 0 ||
         soap->tcp_keep_alive || (soap->omode & SOAP_IO_UDP) ||
         (endpoint && std::strncmp(endpoint, "https:", 6) == 0);
}

}  // namespace

SOAP_SOCKET connect_endpoint(struct soap* soap, const char* endpoint, const char* host, int port) {
  if (needs_the_toolkit(soap, endpoint)) {
    const ConnectStep toolkit = toolkit_open.load(std::memory_order_relaxed);
    if (toolkit) return toolkit(soap, endpoint, host, port);
  }
  // A socket left from an earlier exchange is closed first, or its descriptor would leak.
  if (soap_valid_socket(soap->socket)) {
    soap->fclosesocket(soap, soap->socket);
    soap->socket = SOAP_INVALID_SOCKET;
  }
  soap->errmode = 0;
  ResolvedHost& known = t_resolved;
  const bool remembered = known.port == port && known.host == host && !known.addresses.empty();
  if (remembered) {
    // This error is dropped, because remembered addresses may be stale; only the fresh attempt
    // below reports a failure.
    int error = 0;
    const NativeSocket fd = connect_first_stream(known.addresses, &error);
    if (fd != kInvalidSocket) return fd;
  }
  std::vector<SocketAddress> fresh;
  const int rc = resolve_stream_addresses(host, port, &fresh);
  if (rc != 0) {
    soap->errnum = rc;
    soap_set_receiver_error(soap, resolver_error_text(rc),
                            "get host by name failed in tcp_connect()", SOAP_TCP_ERROR);
    return SOAP_INVALID_SOCKET;
  }
  int error = 0;
  const NativeSocket fd = connect_first_stream(fresh, &error);
  if (fd == kInvalidSocket) {
    soap->errnum = error;
    soap_set_receiver_error(soap, socket_error_text(soap->errnum),
                            "connect failed in tcp_connect()", SOAP_TCP_ERROR);
    return SOAP_INVALID_SOCKET;
  }
  // Reached only with a connected socket, so a failed attempt leaves the earlier entry as it was.
  known.host = host;
  known.port = port;
  known.addresses = std::move(fresh);
  return fd;
}

}  // namespace orva
