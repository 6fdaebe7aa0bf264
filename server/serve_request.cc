#include "server/serve_request.h"

#include <cstdio>

#include "contract/message_rules.h"
#include "contract/orva_soap.h"

namespace orva {
namespace {

constexpr char kEndOfInput[] = "Unexpected end of input";

// Before a fault is sent for a read that failed: the error that really ended it.
void settle_read_error(struct soap* ctx) {
  if (const int refusal = message_refusal(ctx)) {
    ctx->error = refusal;
    return;
  }
  // An empty or nil value, or a number too long to be one, is a value that does not fit its type
  // (the toolkit's readers call them constraint violations).
  if (ctx->error == SOAP_EMPTY || ctx->error == SOAP_LENGTH) {
    ctx->error = SOAP_TYPE;
    return;
  }
  // Input that ran out is a time-out or a sender that closed its side; only the latter is told,
  // since a stalled sender may not read the answer either. The toolkit's own check takes a
  // half-closed sender for one that is gone, so it is left out for this fault.
  if (message_input_ended(ctx) && soap_poll(ctx) == SOAP_EOF) {
    ctx->error = SOAP_SVR_FAULT;
    *soap_faultcode(ctx) = "SOAP-ENV:Server";
    *soap_faultstring(ctx) = kEndOfInput;
    ctx->fpoll = nullptr;
  }
}

// The expected names of parameters and record fields carry no prefix, so a prefixed one matches
// on its local name. The toolkit knows that rule only for all names at once: once the request
// element itself has been found in the service namespace, its content is read with it.
void match_parameters_by_local_name(struct soap* ctx) {
  if (soap_peek_element(ctx) == SOAP_OK && soap_match_tag(ctx, ctx->tag, "Orva:") == SOAP_OK)
    ctx->mode |= SOAP_XML_IGNORENS;  // until the next message's reading starts anew
  ctx->error = SOAP_OK;
}

// Reads the start of the request's Envelope. A message whose root element is no Envelope, or an
// Envelope in another namespace than SOAP 1.1's (SOAP 1.2, say), is a version mismatch, answered
// in SOAP 1.1.
bool read_envelope_start(struct soap* ctx) {
  ctx->tag[0] = '\0';
  const int status = soap_envelope_begin_in(ctx);
  if (status == SOAP_OK && ctx->version != 0) return true;
  // The toolkit reads XML whose root is no envelope as a plain XML message (no version), or ends
  // the read with the request's own method as the error; a root element was read in both cases,
  // where a message that ended or failed before it has none.
  const bool mismatch = status == SOAP_VERSIONMISMATCH || status == SOAP_OK ||
                        (status == ctx->status && ctx->tag[0] && !message_input_ended(ctx));
  if (!mismatch) return false;
  ctx->error = SOAP_VERSIONMISMATCH;
  ctx->version = 1;
  return false;
}

}  // namespace

int serve_request(struct soap* ctx) {
  soap_begin(ctx);
  bool read = soap_begin_recv(ctx) == SOAP_OK && read_envelope_start(ctx) &&
              soap_recv_header(ctx) == SOAP_OK;
  // No Header is written: whatever the request's Header held is not echoed.
  ctx->header = nullptr;
  read = read && soap_body_begin_in(ctx) == SOAP_OK;
  if (read) match_parameters_by_local_name(ctx);
  if (read && soap_serve_request(ctx) == SOAP_OK) return SOAP_OK;
  if (ctx->error == SOAP_OK) return soap_closesock(ctx);
  const auto poll = ctx->fpoll;
  settle_read_error(ctx);
  // Errors from SOAP_STOP on are the toolkit's own ends (a plain POST, a GET served), not faults.
  const int status = ctx->error >= SOAP_STOP ? soap_closesock(ctx) : soap_send_fault(ctx);
  ctx->fpoll = poll;
  return status;
}

void set_fault_text(struct soap* ctx, const char** code, const char** text) {
  char buffer[sizeof ctx->tag + sizeof ctx->type + 64];
  if (const char* refusal = message_refusal_text(ctx)) {
    *code = "SOAP-ENV:Client";
    *text = refusal;
  } else if (ctx->error == SOAP_NO_TAG || (ctx->error == SOAP_NO_METHOD && !*ctx->tag)) {
    *code = "SOAP-ENV:Client";
    *text = "No XML tag found";
  } else if (ctx->error == SOAP_NO_METHOD) {
    // The request element as it appeared, prefix included.
    std::snprintf(buffer, sizeof buffer, "Method '%s' not implemented", ctx->tag);
    *code = "SOAP-ENV:Client";
    *text = soap_strdup(ctx, buffer);
  } else if (ctx->error == SOAP_TYPE) {
    // The type the element declared (an array's item type first), or none.
    const char* type = *ctx->arrayType ? ctx->arrayType : ctx->type;
    std::snprintf(buffer, sizeof buffer, "Data type '%s' mismatch in element '%s'", type, ctx->tag);
    *code = "SOAP-ENV:Client";
    *text = soap_strdup(ctx, buffer);
  }
}

}  // namespace orva
