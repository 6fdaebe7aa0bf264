// Client-side TCP stream sockets: name resolution and the connection step of the service's
// client contexts, with the system's own socket type.
#ifndef ORVA_PLATFORM_STREAM_SOCKET_H
#define ORVA_PLATFORM_STREAM_SOCKET_H

#include <cstdint>
#include <vector>

namespace orva {

// The system's socket handle, the same type as the SOAP toolkit's socket.
#if defined(_WIN32)
using NativeSocket = std::uintptr_t;
#else
using NativeSocket = int;
#endif
constexpr NativeSocket kInvalidSocket = static_cast<NativeSocket>(-1);

// One resolved address of a host, as the system's address structure (opaque here).
struct SocketAddress {
  alignas(8) unsigned char bytes[128];
  unsigned length = 0;
};

// The flags for every send on a service connection: a peer that closed early never ends the
// process.
extern const int kSendFlags;

// Resolves `host`:`port` into the stream addresses that it stands for (replacing `out`'s
// contents). "localhost" (in any letter case) is 127.0.0.1 and then [::1], without asking the
// resolver. 0 on success, else the resolver's error code (see resolver_error_text).
int resolve_stream_addresses(const char* host, int port, std::vector<SocketAddress>* out);
const char* resolver_error_text(int code);

// A TCP socket (with TCP_NODELAY, not inherited by child programs) connected to the first of
// `addresses` that accepts, or kInvalidSocket with the system's error code in `*error`.
NativeSocket connect_first_stream(const std::vector<SocketAddress>& addresses, int* error);

// The text of a system error code of a socket call.
const char* socket_error_text(int code);

}  // namespace orva

#endif  // ORVA_PLATFORM_STREAM_SOCKET_H
