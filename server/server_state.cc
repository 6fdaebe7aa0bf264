/*
 * Keeps the server's shared state in one place; binding the namespace table formats the endpoint
 * text on the way if nothing has asked for it yet.
 */
#include "server/server_state.h"

#include <cstdio>

#include "contract/endpoint.h"

namespace orva {
namespace {

ServiceNamespaces g_namespaces;

struct Address {
  char text[64];
  // snprintf cuts an overlong text to 63 characters.
  Address() { std::snprintf(text, sizeof text, "http://%s:%d", kServerHost, kServerPort); }
};

}  // namespace

bool g_running = true;
std::atomic<bool> g_show_controller{false};

const char* endpoint_address() {
  static const Address address;  // initialised once, thread-safely
  return address.text;
}

const ServiceNamespaces* server_namespaces() { return &g_namespaces; }

void bind_server_namespaces() { bind_service_namespaces(&g_namespaces, endpoint_address()); }

}  // namespace orva
