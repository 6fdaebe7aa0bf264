#include "client/server_address.h"

#include <cstring>
#include <mutex>

#include "contract/endpoint.h"

namespace orva::link {
namespace {

constexpr bool same_text(const char* a, const char* b) {
  return *a == *b && (*a == '\0' || same_text(a + 1, b + 1));
}

#define ORVA_INITIAL_ADDRESS "http://localhost:18041"
static_assert(same_text(ORVA_INITIAL_ADDRESS, kDefaultEndpoint), "starts at the server's address");

// Constant-initialised, so the load hook may use both before any other initialiser has run.
char g_address[kEndpointCapacity] = ORVA_INITIAL_ADDRESS;
// Guards the writes to g_address and the library's own copies of it, so that no exchange ever
// sees half of an old address and half of a new one.
std::mutex g_address_mutex;

#undef ORVA_INITIAL_ADDRESS

}  // namespace

const char* server_address() { return g_address; }

bool set_server_address(const char* text) {
  if (!text) return false;
  const std::size_t n = strnlen(text, kEndpointCapacity);
  if (n >= kEndpointCapacity) return false;
  std::lock_guard<std::mutex> hold(g_address_mutex);
  std::memcpy(g_address, text, n + 1);
  return true;
}

void bind_to_server_address(ServiceNamespaces* ns) {
  std::lock_guard<std::mutex> hold(g_address_mutex);
  bind_service_namespaces(ns, g_address);
}

}  // namespace orva::link
