#include "contract/namespaces.h"

#include <cstring>

// The template, which is also the toolkit's default table: every context starts with it until
// endpoint set-up gives it a live one. Never written. Each deliverable carries its own copy of the
// toolkit's run time and so its own table.
struct Namespace namespaces[orva::kNamespaceEntries] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", nullptr, nullptr},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", nullptr, nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance",
     nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"Orva", "%{URI}%", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

namespace orva {
namespace {
constexpr std::size_t kServiceEntry = 4;
}

const Namespace* const kNamespaceTemplate = namespaces;

void bind_service_namespaces(ServiceNamespaces* ns, const char* endpoint) {
  std::size_t n = endpoint ? std::strlen(endpoint) : 0;
  if (n >= kEndpointCapacity) n = kEndpointCapacity - 1;
  if (n) std::memcpy(ns->endpoint, endpoint, n);
  ns->endpoint[n] = '\0';
  std::memcpy(ns->table, namespaces, sizeof ns->table);
  ns->table[kServiceEntry].ns = ns->endpoint;
  ns->table[kServiceEntry].in = ns->endpoint;
}

}  // namespace orva
