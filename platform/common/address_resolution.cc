// Name resolution of the service's client connections: getaddrinfo, the same on every system.
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstdio>
#include <cstring>

#include "platform/socket_startup.h"
#include "platform/stream_socket.h"

namespace orva {

static_assert(sizeof(SocketAddress::bytes) >= sizeof(sockaddr_storage), "room for any address");

namespace {

bool is_localhost(const char* host) {
  static const char kName[] = "localhost";
  for (int i = 0; kName[i]; ++i) {
    const char c = host[i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kName[i]) return false;
  }
  return host[sizeof kName - 1] == '\0';
}

template <typename Address>
SocketAddress socket_address(const Address& a) {
  SocketAddress address{};
  std::memcpy(address.bytes, &a, sizeof a);
  address.length = sizeof a;
  return address;
}

// "localhost" is the loopback interface whatever the hosts file says, or whether there is one:
// 127.0.0.1 first, which the server always listens on, then [::1]. A client that took the
// resolver's order would try [::1] first on most machines, and where the server has no IPv6
// loopback, Windows retries a refused connection for a second or two before it fails.
void loopback_addresses(int port, std::vector<SocketAddress>* out) {
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(static_cast<unsigned short>(port));
  v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(static_cast<unsigned short>(port));
  v6.sin6_addr = in6addr_loopback;
  out->clear();
  out->push_back(socket_address(v4));
  out->push_back(socket_address(v6));
}

}  // namespace

int resolve_stream_addresses(const char* host, int port, std::vector<SocketAddress>* out) {
  start_sockets();
  if (is_localhost(host)) {
    loopback_addresses(port, out);
    return 0;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  char service[16];
  std::snprintf(service, sizeof service, "%d", port);
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host, service, &hints, &found);
  if (rc != 0) return rc;
  out->clear();
  for (const addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress address{};
    std::memcpy(address.bytes, a->ai_addr, a->ai_addrlen);
    address.length = static_cast<unsigned>(a->ai_addrlen);
    out->push_back(address);
  }
  freeaddrinfo(found);
  return 0;
}

const char* resolver_error_text(int code) { return gai_strerror(code); }

}  // namespace orva
