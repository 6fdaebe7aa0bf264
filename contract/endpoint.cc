#include "contract/endpoint.h"

#include "contract/endpoint_connect.h"
#include "contract/envelope_style.h"
#include "contract/message_rules.h"
#include "contract/transfer.h"
#include "platform/stream_socket.h"

namespace orva {

void endpoint_setup(struct soap* ctx, const ServiceNamespaces* ns) {
  soap_init(ctx);
  soap_set_mode(ctx, SOAP_C_UTFSTRING);
  install_message_rules(ctx, kMaxRequestBytes);
  ctx->socket_flags = kSendFlags;
  ctx->maxoccurs = kMaxArrayItems;
  // The system's own socket buffer sizes, which on loopback are larger than the toolkit's.
  ctx->sndbuf = 0;
  ctx->rcvbuf = 0;
  toolkit_open.store(ctx->fopen, std::memory_order_relaxed);
  ctx->fopen = connect_endpoint;
  // No side writes multi-referenced data, so nothing is analysed for it before a message is sent.
  // What is read keeps the toolkit's handling, so that such data is seen (and refused).
  ctx->omode |= SOAP_XML_TREE;
  install_transfer_steps(ctx);
  install_envelope_style(ctx);
  soap_set_namespaces(ctx, ns ? ns->table : kNamespaceTemplate);
}

}  // namespace orva
