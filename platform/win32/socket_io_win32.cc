#include <winsock2.h>

#include <algorithm>
#include <vector>

#include "platform/socket_io.h"

// Winsock has no per-call "do not wait" flag and no MSG_MORE: a step that must not wait first
// asks whether the socket is ready (a select without a time-out), and every send is sent as it
// comes. Sockets stay in blocking mode throughout, as the toolkit made them.
namespace orva {
namespace {

// Whether `s` can receive (or send) at once: 1 ready, 0 not, -1 failed.
int ready_now(SocketHandle s, bool for_send) { return socket_wait(s, for_send, 0); }

// One blocking send stays within what a ready socket takes without waiting long.
constexpr std::size_t kSendChunk = 64 * 1024;

}  // namespace

long socket_receive(SocketHandle s, char* buffer, std::size_t n, bool wait) {
  if (!wait) {
    const int ready = ready_now(s, false);
    if (ready < 0) return kSocketFailed;
    if (ready == 0) return kSocketWouldWait;
  }
  const int got =
      recv(static_cast<SOCKET>(s), buffer, static_cast<int>(std::min<std::size_t>(n, 1 << 30)), 0);
  return got == SOCKET_ERROR ? kSocketFailed : got;
}

long socket_send(SocketHandle s, const char* data, std::size_t n, bool wait, bool /*more*/) {
  std::size_t sent = 0;
  while (sent < n) {
    if (!wait) {
      const int ready = ready_now(s, true);
      if (ready < 0) return sent ? static_cast<long>(sent) : kSocketFailed;
      if (ready == 0) return sent ? static_cast<long>(sent) : kSocketWouldWait;
    }
    const std::size_t chunk =
        wait ? std::min<std::size_t>(n - sent, 1 << 30) : std::min(n - sent, kSendChunk);
    const int put = send(static_cast<SOCKET>(s), data + sent, static_cast<int>(chunk), 0);
    if (put == SOCKET_ERROR) return sent ? static_cast<long>(sent) : kSocketFailed;
    sent += static_cast<std::size_t>(put);
    if (!wait) break;
  }
  return static_cast<long>(sent);
}

int socket_wait(SocketHandle s, bool for_send, int timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(static_cast<SOCKET>(s), &set);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(static_cast<SOCKET>(s), &failed);
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  // The first argument is ignored by Winsock; a failed connection shows in the except set.
  const int rc = select(0, for_send ? nullptr : &set, for_send ? &set : nullptr, &failed,
                        timeout_ms < 0 ? nullptr : &limit);
  if (rc == SOCKET_ERROR) return -1;
  return rc > 0 ? 1 : 0;
}

int socket_poll(const SocketHandle* s, int n, bool* readable, int timeout_ms) {
  std::vector<WSAPOLLFD> p(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    p[i].fd = static_cast<SOCKET>(s[i]);
    p[i].events = POLLRDNORM;
    p[i].revents = 0;
  }
  const int rc = WSAPoll(p.data(), static_cast<ULONG>(n), timeout_ms < 0 ? -1 : timeout_ms);
  if (rc == SOCKET_ERROR) return -1;
  for (int i = 0; i < n; ++i) readable[i] = p[i].revents != 0;
  return rc;
}

bool socket_accept_with_data(SocketHandle, int) { return false; }

int socket_error() { return WSAGetLastError(); }
int socket_timed_out_error() { return WSAETIMEDOUT; }

}  // namespace orva
