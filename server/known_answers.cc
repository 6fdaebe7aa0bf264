#include "server/known_answers.h"

#include <cstring>

#include "contract/orva_soap.h"
#include "contract/transfer.h"
#include "server/serve_request.h"

namespace orva {
namespace {

// Set by answer_by_heart for the request being served; the server serves one at a time, on its
// main thread.
bool g_fixed_answer = false;

}  // namespace

void answer_by_heart(struct soap*) { g_fixed_answer = true; }

void KnownAnswers::serve(struct soap* ctx) {
  ExchangeRecord record;
  const bool learning = known_.size() < kMostKnown;
  if (learning) record_exchange(ctx, &record);
  if (!known_.empty()) {
    // What has come of the request: a known one is short and comes in one piece.
    char head[ExchangeRecord::kMostBytes + 1];
    const std::size_t got = receive_what_has_come(ctx, head, sizeof head);
    for (const Known& k : known_) {
      if (got == k.request.size() && std::memcmp(head, k.request.data(), got) == 0) {
        record_exchange(ctx, nullptr);
        if (ctx->fsend(ctx, k.answer.data(), k.answer.size()) != SOAP_OK) ctx->error = SOAP_EOF;
        soap_closesock(ctx);
        return;
      }
    }
    // Read as usual, from the first byte.
    if (got > 0 && !receive_again(ctx, head, got)) {
      record_exchange(ctx, nullptr);
      soap_closesock(ctx);
      return;
    }
  }
  g_fixed_answer = false;
  const int status = serve_request(ctx);
  record_exchange(ctx, nullptr);
  if (!learning || status != SOAP_OK || !g_fixed_answer || !record.whole ||
      record.received.empty() || record.sent.empty())
    return;
  for (const Known& k : known_)
    if (k.request == record.received) return;
  try {
    known_.push_back(Known{std::move(record.received), std::move(record.sent)});
  } catch (...) {  // not learnt; the next such request is read as usual
  }
}

}  // namespace orva
