// A fuzz input as the bytes that a context receives: on a socket of its own, through the
// context's own receive and send steps (the transfer steps of the service, with its fast paths
// and its reader of large arrays), as a peer that has sent them all and closed its side.
#ifndef ORVA_TESTS_FUZZ_BYTE_STREAM_H
#define ORVA_TESTS_FUZZ_BYTE_STREAM_H

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "contract/orva_soap.h"
#include "contract/transfer.h"

namespace orva_fuzz {

// Room for the longest input (libFuzzer's -max_len) in the socket's buffers.
constexpr int kSocketBuffer = 4 << 20;

// Gives `ctx` a connection whose peer sent data[0..size) and closed (what `ctx` sends goes
// nowhere), and starts a new exchange on it. False when no socket could be made.
inline bool attach(struct soap* ctx, const std::uint8_t* data, std::size_t size) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &kSocketBuffer, sizeof kSocketBuffer);
  setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &kSocketBuffer, sizeof kSocketBuffer);
  std::size_t sent = 0;
  while (sent < size) {
    const ssize_t n = send(ends[1], data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) break;  // more than the buffers hold: the rest is not sent
    sent += static_cast<std::size_t>(n);
  }
  close(ends[1]);
  ctx->socket = ends[0];
  orva::begin_exchange(ctx);
  return true;
}

// Closes the connection of `ctx` if the exchange left it open.
inline void detach(struct soap* ctx) {
  if (soap_valid_socket(ctx->socket)) ctx->fclosesocket(ctx, ctx->socket);
  ctx->socket = SOAP_INVALID_SOCKET;
}

}  // namespace orva_fuzz

#endif  // ORVA_TESTS_FUZZ_BYTE_STREAM_H
