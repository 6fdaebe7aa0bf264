/*
 * Records a SOAP exchange by replacing the context's send and receive callbacks with wrappers that
 * copy the bytes and forward to the originals. The wrappers find their Recorder through
 * soap->user, so `call` must leave that field alone.
 */
#include "support/wire_capture.h"

#include <memory>

#include "contract/endpoint.h"
#include "contract/orva_soap.h"

namespace orva_bench {
namespace {

struct Recorder {
  WireBytes* bytes;
  int (*send)(struct soap*, const char*, size_t);
  size_t (*recv)(struct soap*, char*, size_t);
};

int recording_send(struct soap* soap, const char* data, size_t n) {
  auto* r = static_cast<Recorder*>(soap->user);
  r->bytes->request.append(data, n);
  return r->send(soap, data, n);
}

size_t recording_recv(struct soap* soap, char* data, size_t n) {
  auto* r = static_cast<Recorder*>(soap->user);
  const size_t got = r->recv(soap, data, n);
  r->bytes->response.append(data, got);
  return got;
}

}  // namespace

WireBytes capture_exchange(const std::function<int(struct soap*, const char* endpoint)>& call) {
  WireBytes bytes;
  auto names = std::make_unique<orva::ServiceNamespaces>();
  orva::bind_service_namespaces(names.get(), orva::kDefaultEndpoint);
  auto ctx = std::make_unique<struct soap>();
  orva::endpoint_setup(ctx.get(), names.get());
  // The original callbacks are saved before they are replaced; otherwise the wrappers would call
  // themselves.
  Recorder recorder{&bytes, ctx->fsend, ctx->frecv};
  ctx->user = &recorder;
  ctx->fsend = recording_send;
  ctx->frecv = recording_recv;
  bytes.status = call(ctx.get(), names->endpoint);
  // gSOAP's cleanup order: managed objects, then temporary data, then the context. Results
  // allocated on the context end here.
  soap_destroy(ctx.get());
  soap_end(ctx.get());
  soap_done(ctx.get());
  return bytes;
}

}  // namespace orva_bench
