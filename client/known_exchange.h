// Exchanges that OrvaLink makes again and again with the same request bytes: the liveness check
// and the limit query of every forecast call. The toolkit's exchange is made once and its bytes
// learnt; later exchanges send the known request as it is, and an answer that repeats the known
// one byte for byte means what it meant then, without being read again. Any other answer is read
// by the toolkit, from its first byte. The request and the answer on the wire are the same either
// way.
#ifndef ORVA_CLIENT_KNOWN_EXCHANGE_H
#define ORVA_CLIENT_KNOWN_EXCHANGE_H

#include <string>

#include "client/exchange.h"
#include "contract/transfer.h"

namespace orva::link {

// An exchange as it went when it was learnt: its endpoint, its request and the answer.
struct KnownExchange {
  std::string endpoint;
  std::string request;
  std::string answer;
};

// Makes `call` (the toolkit's exchange on `exchange`, returning its status) and, when it succeeds
// and `keep(status)` says that its answer is one to know, learns its bytes into `*known` (left as
// it was when they cannot be kept). Returns the call's status.
template <typename Call, typename Keep>
int call_and_learn(Exchange& exchange, Call call, Keep keep, KnownExchange* known);

enum class KnownOutcome {
  kRepeated,  // the known answer came again
  kOther,     // another answer came, handed back: the toolkit's receive reads it from its start
  kFailed,    // no answer came: the toolkit's exchange would have failed the same way
  kUnusable,  // nothing was sent: the exchange must be the toolkit's own
};

// Whether `known` can be used for an exchange on `exchange` (learnt for its endpoint, and a
// context that connects with its own steps).
bool can_ask_known(Exchange& exchange, const KnownExchange& known);

// Connects as the toolkit's call connects, sends the known request and takes the answer.
KnownOutcome ask_known(Exchange& exchange, const KnownExchange& known);

// Keeps the bytes in `record` as `*known` for the endpoint of `exchange` when `keep` holds and
// the record is whole (left as it was otherwise).
void learn(const Exchange& exchange, bool keep, ExchangeRecord* record, KnownExchange* known);

template <typename Call, typename Keep>
int call_and_learn(Exchange& exchange, Call call, Keep keep, KnownExchange* known) {
  ExchangeRecord record;
  record_exchange(exchange.context(), &record);
  const int status = call();
  record_exchange(exchange.context(), nullptr);
  learn(exchange, keep(status), &record, known);
  return status;
}

}  // namespace orva::link

#endif  // ORVA_CLIENT_KNOWN_EXCHANGE_H
