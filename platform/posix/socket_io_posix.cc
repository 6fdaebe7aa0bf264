#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

#include "platform/socket_io.h"

namespace orva {
namespace {

long outcome(ssize_t n) {
  if (n >= 0) return static_cast<long>(n);
  return errno == EAGAIN || errno == EWOULDBLOCK ? kSocketWouldWait : kSocketFailed;
}

}  // namespace

// With n above 0, a result of 0 means that the peer has finished sending.
long socket_receive(SocketHandle s, char* buffer, std::size_t n, bool wait) {
  ssize_t got;
  do {
    got = recv(static_cast<int>(s), buffer, n, wait ? 0 : MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  return outcome(got);
}

long socket_send(SocketHandle s, const char* data, std::size_t n, bool wait, bool more) {
  // MSG_NOSIGNAL turns a closed peer into an error rather than a SIGPIPE; MSG_MORE lets the kernel
  // hold back a partial segment until more data follows.
  const int flags = MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT) | (more ? MSG_MORE : 0);
  std::size_t sent = 0;
  while (sent < n) {
    const ssize_t put = send(static_cast<int>(s), data + sent, n - sent, flags);
    if (put < 0 && errno == EINTR) continue;
    // Bytes the kernel already took count before the error: if 300 of 1000 went out and the next
    // send fails, the result is 300.
    if (put < 0) return sent ? static_cast<long>(sent) : outcome(put);
    sent += static_cast<std::size_t>(put);
    if (!wait) break;
  }
  return static_cast<long>(sent);
}

// Gives 1 for ready, 0 for timed out and -1 for failed. poll also reports hang-ups and socket
// errors, so ready can mean that the next call fails.
int socket_wait(SocketHandle s, bool for_send, int timeout_ms) {
  pollfd p{static_cast<int>(s), static_cast<short>(for_send ? POLLOUT : POLLIN), 0};
  const int rc = poll(&p, 1, timeout_ms < 0 ? -1 : timeout_ms);
  // An interrupted wait reads as ready: the caller's next step does not block and it counts the
  // time left anew.
  if (rc < 0) return errno == EINTR ? 1 : -1;
  return rc > 0 ? 1 : 0;
}

int socket_poll(const SocketHandle* s, int n, bool* readable, int timeout_ms) {
  std::vector<pollfd> p(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) p[i] = pollfd{static_cast<int>(s[i]), POLLIN, 0};
  const int rc = poll(p.data(), static_cast<nfds_t>(n), timeout_ms < 0 ? -1 : timeout_ms);
  if (rc < 0) return errno == EINTR ? 0 : -1;
  for (int i = 0; i < n; ++i) readable[i] = p[i].revents != 0;
  return rc;
}

bool socket_accept_with_data(SocketHandle s, int seconds) {
  // The kernel holds a new connection back from accept until its first data arrives, for roughly
  // the given seconds.
  return setsockopt(static_cast<int>(s), IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds) ==
         0;
}

int socket_error() { return errno; }
int socket_timed_out_error() { return ETIMEDOUT; }

}  // namespace orva
