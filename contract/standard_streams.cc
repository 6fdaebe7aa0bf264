#include "contract/standard_streams.h"

#include "stdsoap2.h"

namespace orva {
namespace {

// The connect step of an address without a host: the same failure as a refused connection.
int refuse_without_host(struct soap* soap, const char*, const char*, int) {
  return soap_set_receiver_error(soap, "the server address names no host",
                                 "connect failed in tcp_connect()", SOAP_TCP_ERROR);
}

}  // namespace

void keep_off_standard_streams(struct soap* ctx, const char* endpoint) {
  ctx->sendfd = -1;
  ctx->recvfd = -1;
  // The toolkit's own reading of the address, as every call of this context makes it again.
  soap_set_endpoint(ctx, endpoint);
  // Set for every exchange: the context may serve other addresses before and after this one.
  ctx->fconnect = ctx->host[0] == '\0' ? refuse_without_host : nullptr;
}

}  // namespace orva
