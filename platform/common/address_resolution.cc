// Name resolution of the service's client connections: getaddrinfo, the same on every system.
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <cstdio>
#include <cstring>

#include "platform/socket_startup.h"
#include "platform/stream_socket.h"

namespace orva {

static_assert(sizeof(SocketAddress::bytes) >= sizeof(sockaddr_storage), "room for any address");

int resolve_stream_addresses(const char* host, int port, std::vector<SocketAddress>* out) {
  // Winsock must be started before getaddrinfo can be called on Windows.
  start_sockets();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo could return the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  char service[16];
  std::snprintf(service, sizeof service, "%d", port);
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host, service, &hints, &found);
  // On failure there is no list to free, and *out keeps its contents.
  if (rc != 0) return rc;
  out->clear();
  for (const addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress address{};
    // Copied out because freeaddrinfo below releases the list; the length test above keeps the
    // copy within bytes.
    std::memcpy(address.bytes, a->ai_addr, a->ai_addrlen);
    address.length = static_cast<unsigned>(a->ai_addrlen);
    out->push_back(address);
  }
  freeaddrinfo(found);
  return 0;
}

const char* resolver_error_text(int code) { return gai_strerror(code); }

}  // namespace orva
