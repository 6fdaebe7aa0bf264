#include "contract/endpoint.h"

#include <sys/socket.h>

namespace orva {

void endpoint_setup(struct soap* ctx, const ServiceNamespaces* ns) {
  soap_init(ctx);
  ctx->socket_flags = MSG_NOSIGNAL;
  ctx->maxoccurs = kMaxArrayItems;
  soap_set_namespaces(ctx, ns ? ns->table : kNamespaceTemplate);
}

}  // namespace orva
