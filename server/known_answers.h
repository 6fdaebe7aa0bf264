// Answers given by heart. The liveness check is asked before every forecast, and its request is
// the same bytes each time for a client: once such a request has been answered, a request of
// exactly the same bytes gets the bytes of that answer again, without being read. The same bytes
// in give the same bytes out, as reading and answering them would.
#ifndef ORVA_SERVER_KNOWN_ANSWERS_H
#define ORVA_SERVER_KNOWN_ANSWERS_H

#include <string>
#include <vector>

struct soap;

namespace orva {

class KnownAnswers {
 public:
  // Requests of different clients (their addresses and prefixes may differ) each have their own.
  static constexpr std::size_t kMostKnown = 4;

  // Serves the request of the connection that `ctx` has just accepted: from memory when what has
  // come of it is exactly a known request, otherwise with serve_request, learning its answer when
  // the operation that gave it answers the same bytes alike every time.
  void serve(struct soap* ctx);

 private:
  struct Known {
    std::string request;
    std::string answer;
  };
  std::vector<Known> known_;
};

// Called by a service function whose answer depends on nothing but the request (the liveness
// check): the answer of the request being served may then be given by heart.
void answer_by_heart(struct soap* ctx);

}  // namespace orva

#endif  // ORVA_SERVER_KNOWN_ANSWERS_H
