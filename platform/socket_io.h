// Moving bytes over a connected stream socket, with waits that the caller bounds.
#ifndef ORVA_PLATFORM_SOCKET_IO_H
#define ORVA_PLATFORM_SOCKET_IO_H

#include <cstddef>
#include <cstdint>

namespace orva {

// A connected socket as the system names it (a descriptor here).
using SocketHandle = std::intptr_t;

// What socket_receive and socket_send report besides a byte count.
constexpr long kSocketWouldWait = -1;  // nothing could move without waiting
constexpr long kSocketFailed = -2;     // the connection failed; socket_error() tells how

// Receives up to `n` bytes into `buffer`. With `wait` false it never blocks. The bytes received
// (> 0), 0 when the peer has closed its side, or one of the values above.
long socket_receive(SocketHandle s, char* buffer, std::size_t n, bool wait);

// Sends up to `n` bytes, never raising a signal when the peer has gone. With `wait` true it
// blocks until all `n` have been handed to the system. With `more` true the system may hold the
// bytes back until the next send, so that both travel together. The bytes sent (> 0) or one of
// the values above.
long socket_send(SocketHandle s, const char* data, std::size_t n, bool wait, bool more);

// Waits until `s` can receive (`for_send` false) or send without blocking, or has failed, for at
// most `timeout_ms` milliseconds (negative: as long as it takes). 1 when ready, 0 when the time
// ran out, -1 when the wait itself failed. It may also return 1 early (a signal), so a caller
// with a time limit tries its step without waiting and counts the time left again.
int socket_wait(SocketHandle s, bool for_send, int timeout_ms);

// Waits until any of the `n` sockets of `s` can receive (or has failed), for at most `timeout_ms`
// milliseconds (negative: as long as it takes), and sets readable[i] for each one that can. The
// number of such sockets, 0 when the time ran out, -1 when the wait itself failed.
int socket_poll(const SocketHandle* s, int n, bool* readable, int timeout_ms);

// Makes the listening socket `s` hand out a connection only once its first bytes have come (or
// `seconds` after it was made, when the system gives up waiting for them), so that accepting
// never wakes a server before there is anything to read. False when the system cannot.
bool socket_accept_with_data(SocketHandle s, int seconds);

// The system's code of the last failure of the calls above on this thread.
int socket_error();
// The code that socket_error() gives for a time limit that ran out.
int socket_timed_out_error();

}  // namespace orva

#endif  // ORVA_PLATFORM_SOCKET_IO_H
