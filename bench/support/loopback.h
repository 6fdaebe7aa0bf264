// Plain TCP on the loopback interface: what the floors of the benchmarks are made of, and the
// raw exchanges with which a benchmark checks and stops its server.
#ifndef ORVA_BENCH_SUPPORT_LOOPBACK_H
#define ORVA_BENCH_SUPPORT_LOOPBACK_H

#include <cstddef>
#include <string>

namespace orva_bench {

// The fixed port of the forecast server.
constexpr int kServerPort = 18041;

// A connected socket to 127.0.0.1:`port`, or -1.
int connect_loopback(int port);
// True when something accepts connections on 127.0.0.1:`port`.
bool port_open(int port);

// Sends all of `data`; false on a failure.
bool send_all(int fd, const char* data, std::size_t size);
// Reads until the peer closes or `limit` bytes have come; the bytes read.
std::size_t receive_up_to(int fd, char* buffer, std::size_t limit);

// Posts a SOAP request envelope holding `body` to the server and returns the whole answer
// (status line, headers and envelope); "" when nothing answered.
std::string post_envelope(const std::string& body);

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_LOOPBACK_H
