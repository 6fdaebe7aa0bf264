#include "client/local_endpoint.h"

#include <cstring>

namespace orva::link {
namespace {

bool is_localhost(const char* host, std::size_t n) {
  static const char kName[] = "localhost";
  if (n != sizeof kName - 1) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c =
        host[i] >= 'A' && host[i] <= 'Z' ? static_cast<char>(host[i] - 'A' + 'a') : host[i];
    if (c != kName[i]) return false;
  }
  return true;
}

bool is_ipv4_loopback(const char* host, std::size_t n) {
  if (n < 4 || std::strncmp(host, "127.", 4) != 0) return false;
  for (std::size_t i = 4; i < n; ++i)
    if (host[i] != '.' && (host[i] < '0' || host[i] > '9')) return false;
  return true;
}

// The host of `endpoint` and its length; null when it has none that can be told.
const char* host_of(const char* endpoint, std::size_t* n) {
  const char* host = std::strstr(endpoint, "://");
  host = host ? host + 3 : endpoint;
  if (*host == '[') {
    const char* end = std::strchr(host, ']');
    if (!end) return nullptr;
    *n = static_cast<std::size_t>(end - host) + 1;
  } else {
    *n = std::strcspn(host, ":/?#");
  }
  return host;
}

}  // namespace

int endpoint_port(const char* endpoint) noexcept {
  std::size_t n = 0;
  const char* host = endpoint ? host_of(endpoint, &n) : nullptr;
  if (!host) return -1;
  if (host[n] != ':') return 80;
  long port = 0;
  const char* p = host + n + 1;
  for (; *p >= '0' && *p <= '9' && port <= 65535; ++p) port = port * 10 + (*p - '0');
  const bool ends = *p == '\0' || *p == '/' || *p == '?' || *p == '#';
  return p > host + n + 1 && ends && port <= 65535 ? static_cast<int>(port) : -1;
}

bool names_this_machine(const char* endpoint) noexcept {
  if (!endpoint) return false;
  std::size_t n = 0;
  const char* host = host_of(endpoint, &n);
  if (!host) return false;
  if (is_localhost(host, n)) return true;
  if (n == 5 && std::strncmp(host, "[::1]", 5) == 0) return true;
  return is_ipv4_loopback(host, n);
}

}  // namespace orva::link
