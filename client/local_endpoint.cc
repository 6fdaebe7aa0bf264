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

}  // namespace

bool names_this_machine(const char* endpoint) noexcept {
  if (!endpoint) return false;
  const char* host = std::strstr(endpoint, "://");
  host = host ? host + 3 : endpoint;
  std::size_t n = 0;
  if (*host == '[') {
    const char* end = std::strchr(host, ']');
    if (!end) return false;
    n = static_cast<std::size_t>(end - host) + 1;
  } else {
    n = std::strcspn(host, ":/?#");
  }
  if (is_localhost(host, n)) return true;
  if (n == 5 && std::strncmp(host, "[::1]", 5) == 0) return true;
  return is_ipv4_loopback(host, n);
}

}  // namespace orva::link
