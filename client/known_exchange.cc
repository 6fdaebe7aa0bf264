#include "client/known_exchange.h"

#include <cstring>

#include "contract/orva_soap.h"

namespace orva::link {

void learn(const Exchange& exchange, bool keep, ExchangeRecord* record, KnownExchange* known) {
  if (!keep || !record->whole || record->sent.empty() || record->received.empty()) return;
  try {
    *known =
        KnownExchange{exchange.endpoint(), std::move(record->sent), std::move(record->received)};
  } catch (...) {  // not learnt; the next exchange is made as this one
  }
}

bool can_ask_known(Exchange& exchange, const KnownExchange& known) {
  const struct soap* ctx = exchange.context();
  return !known.request.empty() && known.endpoint == exchange.endpoint() && !ctx->fconnect &&
         ctx->fopen;
}

KnownOutcome ask_known(Exchange& exchange, const KnownExchange& known) {
  struct soap* ctx = exchange.context();
  // Connected as the toolkit's call connects (soap_connect), without its HTTP head: the known
  // request carries it.
  soap_begin(ctx);
  ctx->error = SOAP_OK;
  ctx->errnum = 0;
  soap_set_endpoint(ctx, exchange.endpoint());
  ctx->keep_alive = 0;
  soap_closesock(ctx);
  ctx->socket = ctx->fopen(ctx, exchange.endpoint(), ctx->host, ctx->port);
  if (!soap_valid_socket(ctx->socket) || ctx->error) return KnownOutcome::kFailed;
  if (!can_receive_again(ctx)) {  // steps of another kind: the toolkit's call instead
    soap_closesock(ctx);
    return KnownOutcome::kUnusable;
  }
  if (ctx->fsend(ctx, known.request.data(), known.request.size()) != SOAP_OK) {
    soap_closesock(ctx);
    return KnownOutcome::kFailed;
  }
  char answer[ExchangeRecord::kMostBytes];
  const std::size_t want = known.answer.size();
  std::size_t have = 0;
  while (have < want) {
    const std::size_t got = ctx->frecv(ctx, answer + have, want - have);
    if (got == 0) break;
    have += got;
  }
  if (have == 0) {  // no answer: the toolkit would have failed the same way
    soap_closesock(ctx);
    return KnownOutcome::kFailed;
  }
  if (have == want && std::memcmp(answer, known.answer.data(), want) == 0) {
    soap_closesock(ctx);
    return KnownOutcome::kRepeated;
  }
  if (!receive_again(ctx, answer, have)) {
    soap_closesock(ctx);
    return KnownOutcome::kFailed;
  }
  return KnownOutcome::kOther;
}

}  // namespace orva::link
