// The namespace table of the service and its binding to an endpoint address.
//
// The service namespace "Orva" has no fixed URI: at run time its URI is the endpoint address text
// itself ("http://localhost:18041"), on both sides. The template carries the placeholder
// "%{URI}%"; a ServiceNamespaces is a live table in which "Orva" names one endpoint.
#ifndef ORVA_CONTRACT_NAMESPACES_H
#define ORVA_CONTRACT_NAMESPACES_H

#include <cstddef>

#include "stdsoap2.h"

namespace orva {

// Bytes of an endpoint text buffer, terminator included (so at most 1023 characters).
constexpr std::size_t kEndpointCapacity = 1024;
// Entries of the table: SOAP-ENV, SOAP-ENC, xsi, xsd, Orva and the terminating empty entry.
constexpr std::size_t kNamespaceEntries = 6;

// The read-only template, with "%{URI}%" as the service URI.
extern const Namespace* const kNamespaceTemplate;

// A live namespace table bound to one endpoint. The table's "Orva" entry points into `endpoint`,
// so the object must stay where it was bound for as long as a context uses it.
struct ServiceNamespaces {
  char endpoint[kEndpointCapacity];
  Namespace table[kNamespaceEntries];
};

// Fills `ns` from the template with the "Orva" entry naming `endpoint` (cut to 1023 characters).
// The service URI is also the entry's reading pattern, so that a message declaring it in another
// letter case is understood (the toolkit compares the URI itself exactly).
void bind_service_namespaces(ServiceNamespaces* ns, const char* endpoint);

}  // namespace orva

#endif  // ORVA_CONTRACT_NAMESPACES_H
