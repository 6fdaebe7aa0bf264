#include "contract/gathering.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "contract/check_before_blocking.h"
#include "platform/socket_io.h"

namespace orva {
namespace {

using Clock = std::chrono::steady_clock;

// Where the head of an HTTP message ends (after its empty line), or npos while it has not; the
// search starts at *from and leaves it where the next search of more bytes may start.
std::size_t head_end(const std::string& bytes, std::size_t* from) {
  for (std::size_t at = bytes.find('\n', *from); at != std::string::npos;
       at = bytes.find('\n', at + 1)) {
    if (at + 1 < bytes.size() && bytes[at + 1] == '\n') return at + 2;
    if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n') return at + 3;
  }
  // A line end in the last two bytes may still begin the empty line.
  *from = bytes.size() > 2 ? bytes.size() - 2 : 0;
  return std::string::npos;
}

bool starts_with_ignoring_case(const char* p, const char* end, const char* name) {
  for (; *name; ++p, ++name) {
    if (p == end) return false;
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *name) return false;
  }
  return true;
}

// Whether the value of a header line [p, end) holds `word`, letter case aside.
bool holds(const char* p, const char* end, const char* word) {
  for (; p < end; ++p)
    if (starts_with_ignoring_case(p, end, word)) return true;
  return false;
}

}  // namespace

bool Gathering::ready(Connection* c) {
  if (!c->changed) return false;
  c->changed = false;
  return judge(c);
}

bool Gathering::judge(Connection* connection) {
  const Connection& c = *connection;
  if (c.ended || c.bytes.size() >= kMostBytes) return true;
  const std::size_t end = head_end(c.bytes, &connection->head_searched);
  if (end == std::string::npos) return false;
  const char* const head = c.bytes.data();
  // Only a POST has a body to wait for.
  if (!starts_with_ignoring_case(head, head + end, "post ")) return true;
  long long length = -1;
  bool chunked = false;
  for (const char* line = head; line < head + end;) {
    const char* const eol = static_cast<const char*>(std::memchr(line, '\n', head + end - line));
    const char* const next = eol ? eol + 1 : head + end;
    if (starts_with_ignoring_case(line, next, "content-length:")) {
      length = std::strtoll(line + 15, nullptr, 10);
    } else if (starts_with_ignoring_case(line, next, "transfer-encoding:")) {
      chunked = holds(line, next, "chunked");
    } else if (starts_with_ignoring_case(line, next, "expect:") &&
               holds(line, next, "100-continue")) {
      return true;  // the sender waits for the server before its body
    }
    line = next;
  }
  const std::size_t body = c.bytes.size() - end;
  if (chunked) {
    // The last chunk (and an empty trailer) end the body. Taken a little early, the rest of the
    // body is read as it comes.
    static const char kLast[] = "0\r\n\r\n";
    return body >= sizeof kLast - 1 &&
           c.bytes.compare(c.bytes.size() - (sizeof kLast - 1), sizeof kLast - 1, kLast) == 0;
  }
  // Without a length the body ends when its sender closes its side: it is read as it comes.
  return length < 0 || static_cast<long long>(body) >= length;
}

bool Gathering::receive(Connection* c) {
  char buffer[64 * 1024];
  while (c->bytes.size() < kMostBytes) {
    const std::size_t room = std::min(sizeof buffer, kMostBytes - c->bytes.size());
    const long got = socket_receive(static_cast<SocketHandle>(c->socket), buffer, room, false);
    if (got == kSocketWouldWait) return true;
    if (got == kSocketFailed) return false;
    if (got == 0) {
      c->ended = true;
      c->changed = true;
      return true;
    }
    try {
      c->bytes.append(buffer, static_cast<std::size_t>(got));
    } catch (...) {
      return false;
    }
    c->last_byte = Clock::now();
    c->changed = true;
  }
  return true;
}

void Gathering::drop(struct soap* soap, std::size_t i) {
  soap->fclosesocket(soap, open_[i].socket);
  open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
}

void Gathering::close_all(struct soap* soap) {
  while (!open_.empty()) drop(soap, open_.size() - 1);
}

SOAP_SOCKET Gathering::next(struct soap* soap, const SOAP_SOCKET* listeners, int count,
                            Accept accept, std::chrono::nanoseconds check, struct sockaddr* peer,
                            int* n, std::string* bytes) {
  std::vector<SocketHandle> handles;
  for (;;) {
    // The request that has come whole first (the connections are kept in their order of arrival).
    for (std::size_t i = 0; i < open_.size(); ++i) {
      Connection& c = open_[i];
      if (!ready(&c)) continue;
      const SOAP_SOCKET s = c.socket;
      const int length = std::min(*n, c.peer_length);
      std::memcpy(peer, &c.peer, static_cast<std::size_t>(length));
      *n = length;
      bytes->swap(c.bytes);
      open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
      return s;
    }
    // Drop the connections past their limits; the wait lasts until the next one would be.
    const auto now = Clock::now();
    auto until = Clock::time_point::max();
    for (std::size_t i = 0; i < open_.size();) {
      const Connection& c = open_[i];
      const auto age = now - c.opened;
      const double seconds = std::chrono::duration<double>(age).count();
      const bool slow = age >= kIdle && static_cast<double>(c.bytes.size()) < kLeastRate * seconds;
      if (now - c.last_byte >= kIdle || slow) {
        drop(soap, i);
        continue;
      }
      until = std::min(until, c.last_byte + kIdle);
      if (age < kIdle) until = std::min(until, c.opened + kIdle);
      ++i;
    }
    const int wait_ms =
        until == Clock::time_point::max()
            ? -1
            : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
    handles.assign(listeners, listeners + count);
    for (const Connection& c : open_) handles.push_back(static_cast<SocketHandle>(c.socket));
    const int total = static_cast<int>(handles.size());
    const std::unique_ptr<bool[]> flags(new bool[handles.size()]());
    bool* const readable = flags.get();
    int got = 0;
    ready_soon([&] { return (got = socket_poll(handles.data(), total, readable, 0)) != 0; }, check);
    if (got == 0) got = socket_poll(handles.data(), total, readable, wait_ms);
    if (got < 0) return SOAP_INVALID_SOCKET;
    // What has come on the open connections, before any new one joins them.
    for (std::size_t i = open_.size(); i-- > 0;) {
      if (readable[static_cast<std::size_t>(count) + i] && !receive(&open_[i])) drop(soap, i);
    }
    for (int l = 0; l < count; ++l) {
      if (!readable[l]) continue;
      Connection c;
      c.peer_length = static_cast<int>(sizeof c.peer);
      c.socket =
          accept(soap, listeners[l], reinterpret_cast<struct sockaddr*>(&c.peer), &c.peer_length);
      if (!soap_valid_socket(c.socket)) continue;
      if (open_.size() >= kMostOpen) {
        std::size_t idlest = 0;
        for (std::size_t i = 1; i < open_.size(); ++i)
          if (open_[i].last_byte < open_[idlest].last_byte) idlest = i;
        drop(soap, idlest);
      }
      c.opened = c.last_byte = Clock::now();
      try {
        open_.push_back(std::move(c));
      } catch (...) {
        soap->fclosesocket(soap, c.socket);
        continue;
      }
      if (!receive(&open_.back())) drop(soap, open_.size() - 1);
    }
  }
}

}  // namespace orva
