// Gathering the requests of a server from every open connection at once, so that the request that
// is complete first is served first, one at a time: a slow, silent or stalled client holds only
// its own connection, never the server.
#ifndef ORVA_CONTRACT_GATHERING_H
#define ORVA_CONTRACT_GATHERING_H

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "contract/orva_soap.h"

namespace orva {

class Gathering {
 public:
  // The toolkit's accept call.
  using Accept = SOAP_SOCKET (*)(struct soap*, SOAP_SOCKET, struct sockaddr*, int*);

  // A connection is dropped when nothing new has come on it for kIdle, or when it has been open
  // for kIdle and brought less than kLeastRate bytes a second; at most kMostOpen are gathered
  // (the one idle longest is dropped for a new one); a request is handed over once it is whole,
  // its sender has closed its side, or kMostBytes of it have come (the rest is read as it comes).
  static constexpr auto kIdle = std::chrono::milliseconds(10000);
  static constexpr std::size_t kLeastRate = 1024;
  static constexpr std::size_t kMostOpen = 512;
  static constexpr std::size_t kMostBytes = std::size_t{256} << 10;

  Gathering() = default;
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;

  // Closes the connections still gathered, with the toolkit's close call of `soap`.
  void close_all(struct soap* soap);

  // Accepts connections from `listeners` (with `accept`) and gathers their requests until one
  // is ready; returns its connection, its peer's address in peer[0..*n) and what has come of its
  // request in *bytes. SOAP_INVALID_SOCKET when the wait failed.
  // Before it blocks, it checks for `check` whether anything has come (check_before_blocking.h).
  SOAP_SOCKET next(struct soap* soap, const SOAP_SOCKET* listeners, int count, Accept accept,
                   std::chrono::nanoseconds check, struct sockaddr* peer, int* n,
                   std::string* bytes);

 private:
  struct Connection {
    SOAP_SOCKET socket;
    sockaddr_storage peer;
    int peer_length;
    std::string bytes;
    std::chrono::steady_clock::time_point opened, last_byte;
    bool ended = false;  // the sender closed its side
    // Where the search for the end of the head goes on (the bytes before hold none), and whether
    // bytes have come since the request was last judged not ready.
    std::size_t head_searched = 0;
    bool changed = true;
  };

  // Whether the request of `c` is ready to be served; judged again only when bytes have come.
  static bool ready(Connection* c);
  static bool judge(Connection* c);
  // Receives what has come on `c`; false when the connection failed.
  static bool receive(Connection* c);
  void drop(struct soap* soap, std::size_t i);

  std::vector<Connection> open_;
};

}  // namespace orva

#endif  // ORVA_CONTRACT_GATHERING_H
