// Written for gSOAP 2.8.124. The toolkit writes SOAP-ENV:encodingStyle on the Body (from the
// context's encodingStyle) and none on a fault. Here the attribute is set, as an attribute of the
// next element, just before each pass that writes an Envelope, and the context's encodingStyle is
// cleared, so that the Body carries none (nothing else that this service writes depends on it: no
// multi-referenced data, SOAP_XML_TREE): before the counting pass, or the writing pass of a
// message built in memory (the prepare-init-send step), and before the writing pass of a counted
// message (its HTTP head step, which precedes its Envelope). Both passes of a counted message
// thus write the same bytes.
#include "contract/envelope_style.h"

#include <atomic>

#include "contract/orva_soap.h"

namespace orva {
namespace {

constexpr char kEncoding[] = "http://schemas.xmlsoap.org/soap/encoding/";

using PostStep = int (*)(struct soap*, const char*, const char*, int, const char*, const char*,
                         ULONG64);
using ResponseStep = int (*)(struct soap*, int, ULONG64);
// The toolkit's own HTTP head steps, the same for every context.
std::atomic<PostStep> toolkit_post{nullptr};
std::atomic<ResponseStep> toolkit_response{nullptr};

int style_next_envelope(struct soap* soap) {
  soap->encodingStyle = nullptr;
  return soap_set_attr(soap, "SOAP-ENV:encodingStyle", kEncoding, 1);
}

int prepare_send(struct soap* soap) { return style_next_envelope(soap); }

// A message built in memory has been written already when its head goes out.
bool envelope_follows(const struct soap* soap) { return (soap->mode & SOAP_IO) != SOAP_IO_STORE; }

int post(struct soap* soap, const char* endpoint, const char* host, int port, const char* path,
         const char* action, ULONG64 count) {
  if (envelope_follows(soap) && style_next_envelope(soap)) return soap->error;
  return toolkit_post.load(std::memory_order_relaxed)(soap, endpoint, host, port, path, action,
                                                      count);
}

int response(struct soap* soap, int status, ULONG64 count) {
  if (envelope_follows(soap) && style_next_envelope(soap)) return soap->error;
  return toolkit_response.load(std::memory_order_relaxed)(soap, status, count);
}

}  // namespace

void install_envelope_style(struct soap* ctx) {
  toolkit_post.store(ctx->fpost, std::memory_order_relaxed);
  toolkit_response.store(ctx->fresponse, std::memory_order_relaxed);
  ctx->fpost = post;
  ctx->fresponse = response;
  ctx->fprepareinitsend = prepare_send;
}

}  // namespace orva
