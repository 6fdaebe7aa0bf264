// Client stream sockets on Windows: Winsock, started once per process on first use (the
// toolkit starts it only inside its own connection step, which ours replaces).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/socket_startup.h"
#include "platform/stream_socket.h"

namespace orva {
void start_sockets() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

static_assert(sizeof(NativeSocket) == sizeof(SOCKET), "the system's socket type");

const int kSendFlags = 0;  // a closed peer gives an error, never a signal

NativeSocket connect_first_stream(const std::vector<SocketAddress>& addresses, int* error) {
  start_sockets();
  *error = WSAECONNREFUSED;
  for (const SocketAddress& a : addresses) {
    const auto* address = reinterpret_cast<const sockaddr*>(a.bytes);
    const SOCKET s = WSASocketW(address->sa_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
      *error = WSAGetLastError();
      continue;
    }
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    if (connect(s, address, static_cast<int>(a.length)) == 0) return static_cast<NativeSocket>(s);
    *error = WSAGetLastError();
    closesocket(s);
  }
  return kInvalidSocket;
}

const char* socket_error_text(int code) {
  thread_local char text[256];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  if (n == 0) {
    std::snprintf(text, sizeof text, "socket error %d", code);
  } else {
    for (DWORD i = n; i > 0 && (text[i - 1] == '\r' || text[i - 1] == '\n' || text[i - 1] == '.');
         --i)
      text[i - 1] = '\0';
  }
  return text;
}

}  // namespace orva
