#include "client/limit_query.h"

#include <string>

#include "client/exchange.h"
#include "client/known_exchange.h"
#include "client/wire_text.h"
#include "contract/orva_soap.h"

namespace orva::link {
namespace {

// The last limit query of this thread that the server answered, and its answer: a forecast call
// asks the same one every time.
struct KnownLimit {
  LimitCall call = nullptr;
  std::string solver;
  int count = 0;
  KnownExchange exchange;
};
thread_local KnownLimit t_known;

}  // namespace

int limit_query(LimitCall call, LimitReceive receive, const char* solver) {
  Exchange exchange;
  struct soap* ctx = exchange.context();
  KnownLimit& known = t_known;
  int count = 0;
  if (known.call == call && known.solver == solver && can_ask_known(exchange, known.exchange)) {
    switch (ask_known(exchange, known.exchange)) {
      case KnownOutcome::kRepeated:
        return known.count;
      case KnownOutcome::kOther:
        return receive(ctx, &count) == SOAP_OK ? count : 0;
      case KnownOutcome::kFailed:
        return 0;
      case KnownOutcome::kUnusable:
        break;
    }
  }
  WireText name(solver);
  KnownExchange learnt;
  const int status = call_and_learn(
      exchange, [&] { return call(ctx, exchange.endpoint(), kSoapAction, name.get(), &count); },
      [](int status) { return status == SOAP_OK; }, &learnt);
  if (status != SOAP_OK) return 0;
  if (!learnt.request.empty()) {
    try {
      known = KnownLimit{call, solver, count, std::move(learnt)};
    } catch (...) {  // not learnt; the next query is made as this one
    }
  }
  return count;
}

}  // namespace orva::link
