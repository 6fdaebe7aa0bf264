// Serving one request: the generated dispatch with the service's own fault rules around it.
#ifndef ORVA_SERVER_SERVE_REQUEST_H
#define ORVA_SERVER_SERVE_REQUEST_H

struct soap;

namespace orva {

// Serves the request on `ctx`, which holds an accepted connection (or another input), through the
// generated dispatch: reads it, calls its service function, answers, and closes. On top of the
// toolkit's own serving:
//   - the answer carries no Header, whatever the request carried;
//   - a request that ends early because its sender closed its side (not one that stalled) gets
//     the Server fault "Unexpected end of input" instead of a silent close;
//   - a request refused by the message rules gets the fault that names the limit, even where the
//     toolkit took the refusal for a plain end of input.
// Returns the toolkit's status of the exchange.
int serve_request(struct soap* ctx);

// The service's fault texts (the toolkit's fault hook): the unmatched operation, an empty Body,
// a type mismatch and the message rules' refusals in the service's own wording.
void set_fault_text(struct soap* ctx, const char** code, const char** text);

}  // namespace orva

#endif  // ORVA_SERVER_SERVE_REQUEST_H
