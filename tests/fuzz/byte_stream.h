// A fuzz input as the bytes that a context receives, and a sink for what it sends.
#ifndef ORVA_TESTS_FUZZ_BYTE_STREAM_H
#define ORVA_TESTS_FUZZ_BYTE_STREAM_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "contract/orva_soap.h"

namespace orva_fuzz {

struct ByteStream {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

inline size_t receive(struct soap* soap, char* buf, size_t n) {
  auto* in = static_cast<ByteStream*>(soap->user);
  const size_t k = n < in->size - in->at ? n : in->size - in->at;
  if (k) std::memcpy(buf, in->data + in->at, k);
  in->at += k;
  return k;
}

inline int discard(struct soap*, const char*, size_t) { return SOAP_OK; }

// Makes `ctx` read from `in` and send nowhere; it has no socket.
inline void attach(struct soap* ctx, ByteStream* in) {
  ctx->user = in;
  ctx->frecv = receive;
  ctx->fsend = discard;
  ctx->socket = SOAP_INVALID_SOCKET;
}

}  // namespace orva_fuzz

#endif  // ORVA_TESTS_FUZZ_BYTE_STREAM_H
