// The exact bytes of one exchange of the service, recorded on the client side of a context that
// is set up as OrvaLink sets up its own (the same generated calls, endpoint and namespaces).
#ifndef ORVA_BENCH_SUPPORT_WIRE_CAPTURE_H
#define ORVA_BENCH_SUPPORT_WIRE_CAPTURE_H

#include <functional>
#include <string>

struct soap;

namespace orva_bench {

struct WireBytes {
  std::string request;   // HTTP head and envelope, as sent
  std::string response;  // as received
  int status = 0;        // the generated call's result
};

// Runs `call` on a fresh context bound to the default endpoint and records what crosses its
// connection. `call` makes one generated client call with the context and endpoint it is given.
WireBytes capture_exchange(const std::function<int(struct soap*, const char* endpoint)>& call);

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_WIRE_CAPTURE_H
