#include "contract/endpoint_connect.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orva {

std::atomic<ConnectStep> toolkit_open{nullptr};

namespace {

struct Address {
  sockaddr_storage storage;
  socklen_t length;
};

// The addresses of the last host that this thread connected to.
struct ResolvedHost {
  std::string host;
  int port = -1;
  std::vector<Address> addresses;
};

thread_local ResolvedHost t_resolved;

bool needs_the_toolkit(const struct soap* soap, const char* endpoint) {
  return soap->connect_timeout || soap->connect_retry || soap->connect_flags || soap->proxy_host ||
         soap->client_addr || soap->client_interface || soap->client_port >= 0 ||
         soap->tcp_keep_alive || (soap->omode & SOAP_IO_UDP) ||
         (endpoint && std::strncmp(endpoint, "https:", 6) == 0);
}

// getaddrinfo's result for host:port, or its error code.
int resolve(const char* host, int port, std::vector<Address>* out) {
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
    Address address{};
    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
    address.length = static_cast<socklen_t>(a->ai_addrlen);
    out->push_back(address);
  }
  freeaddrinfo(found);
  return 0;
}

// A connected socket to the first of `addresses` that accepts, or -1 with errno set.
int connect_first(const std::vector<Address>& addresses) {
  int error = ECONNREFUSED;
  for (const Address& a : addresses) {
    const int fd = socket(a.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
      error = errno;
      continue;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    int rc;
    do {
      rc = connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return fd;
    error = errno;
    close(fd);
  }
  errno = error;
  return -1;
}

}  // namespace

SOAP_SOCKET connect_endpoint(struct soap* soap, const char* endpoint, const char* host, int port) {
  if (needs_the_toolkit(soap, endpoint)) {
    const ConnectStep toolkit = toolkit_open.load(std::memory_order_relaxed);
    if (toolkit) return toolkit(soap, endpoint, host, port);
  }
  if (soap_valid_socket(soap->socket)) {
    soap->fclosesocket(soap, soap->socket);
    soap->socket = SOAP_INVALID_SOCKET;
  }
  soap->errmode = 0;
  ResolvedHost& known = t_resolved;
  const bool remembered = known.port == port && known.host == host && !known.addresses.empty();
  if (remembered) {
    const int fd = connect_first(known.addresses);
    if (fd >= 0) return fd;
  }
  std::vector<Address> fresh;
  const int rc = resolve(host, port, &fresh);
  if (rc != 0) {
    soap->errnum = rc;
    soap_set_receiver_error(soap, gai_strerror(rc), "get host by name failed in tcp_connect()",
                            SOAP_TCP_ERROR);
    return SOAP_INVALID_SOCKET;
  }
  const int fd = connect_first(fresh);
  if (fd < 0) {
    soap->errnum = errno;
    soap_set_receiver_error(soap, std::strerror(soap->errnum), "connect failed in tcp_connect()",
                            SOAP_TCP_ERROR);
    return SOAP_INVALID_SOCKET;
  }
  known.host = host;
  known.port = port;
  known.addresses = std::move(fresh);
  return fd;
}

}  // namespace orva
