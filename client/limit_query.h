// The exchange of a per-solver limit, shared by the limit exports and the forecast calls.
#ifndef ORVA_CLIENT_LIMIT_QUERY_H
#define ORVA_CLIENT_LIMIT_QUERY_H

struct soap;

namespace orva::link {

// A generated client call of a "Solver-Min..."/"Solver-Max..." limit operation, and the receive of
// its answer.
using LimitCall = int (*)(struct soap*, const char*, const char*, char*, int*);
using LimitReceive = int (*)(struct soap*, int*);

// One exchange of `call` for `solver` with the stored address: the server's answer unchanged, or
// 0 when the exchange fails. A query that repeats the last one that the server answered on this
// thread is sent as its known bytes (known_exchange.h), and an answer that differs from that
// one's is read with `receive`. Throws std::bad_alloc when no call context can be made.
int limit_query(LimitCall call, LimitReceive receive, const char* solver);

}  // namespace orva::link

#endif  // ORVA_CLIENT_LIMIT_QUERY_H
