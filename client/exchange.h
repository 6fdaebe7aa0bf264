// One exchange with the server: one request and its answer over a connection of its own.
#ifndef ORVA_CLIENT_EXCHANGE_H
#define ORVA_CLIENT_EXCHANGE_H

#include <memory>

#include "contract/namespaces.h"

struct soap;

namespace orva::link {

// How long an exchange waits for its answer to begin. Once it has begun, every answer must be
// complete within the transfer time (contract/transfer.h).
enum class AnswerWait {
  kBounded,    // small answers that take no computation: the exchange fails after the transfer
               // time without one, and no wait for the server to take the request lasts longer
  kUnbounded,  // forecasts: as long as the server computes
  kLiveness,   // the liveness check: as kBounded, but no wait for a server on this machine lasts
               // longer than kLocalLivenessMilliseconds (an idle local server answers at once)
};

// The SOAP action of every request: empty, so that its header line reads `SOAPAction: ""`.
constexpr const char* kSoapAction = "";

// The liveness check's limit for a server on this machine.
constexpr int kLocalLivenessMilliseconds = 1000;

// The call context of one exchange, with namespace data of its own, so that exchanges on other
// threads or with other endpoints never see this one's address. Each thread keeps one context
// for its exchanges, set up once and reset for every exchange: whatever an exchange allocated,
// the answer's texts and arrays included, lives until the Exchange ends and is released then, on
// every path, and nothing of its namespace bindings reaches the next exchange. Records that hold
// arrays of this context must end before it does.
//
// An exchange bound to the stored server address that runs out of time waiting for its peer
// starts the hold-off of exchanges (start_hold_off.h); while that lasts, exchanges bound to the
// stored address fail to connect at once (SOAP_TCP_ERROR), as with no server there.
class Exchange {
 public:
  // Bound to the stored server address. Throws std::bad_alloc when no context can be made.
  explicit Exchange(AnswerWait wait = AnswerWait::kBounded);
  // Bound to `endpoint` (cut to kEndpointCapacity - 1 characters). Throws std::bad_alloc.
  explicit Exchange(const char* endpoint, AnswerWait wait = AnswerWait::kBounded);
  ~Exchange();
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  struct soap* context() const;
  // The text that this exchange posts to and names as the service namespace: one and the same.
  const char* endpoint() const;

  // A context and the namespace data that it uses, set up once.
  struct Channel;

 private:
  void start(AnswerWait wait);

  Channel* channel_ = nullptr;    // the thread's, or `own_`
  bool bound_to_server_ = false;  // to the stored server address
  std::unique_ptr<Channel> own_;  // only while the thread's channel serves another exchange
};

}  // namespace orva::link

#endif  // ORVA_CLIENT_EXCHANGE_H
