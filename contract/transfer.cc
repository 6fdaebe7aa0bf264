#include "contract/transfer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "contract/check_before_blocking.h"
#include "contract/gathering.h"
#include "contract/item_text.h"
#include "contract/orva_soap.h"
#include "platform/socket_io.h"

namespace orva {
namespace {

using Clock = std::chrono::steady_clock;

// The server's accept step counts its client as busy for kBusyWindow after an exchange that moved
// kBusyExchangeBytes or more, and then checks for the next connection for kCheckWhileBusy before
// it blocks.
constexpr std::size_t kBusyExchangeBytes = std::size_t{64} << 10;
constexpr auto kBusyWindow = std::chrono::milliseconds(20);
constexpr auto kCheckWhileBusy = std::chrono::microseconds(1000);

// True when `sk` becomes ready (to receive, or with `for_send` to send) within `check`, checked
// without blocking.
bool socket_ready_soon(SOAP_SOCKET sk, bool for_send,
                       std::chrono::nanoseconds check = kCheckBeforeBlocking) {
  // Ready, or failed: the step finds out.
  return ready_soon([&] { return socket_wait(sk, for_send, 0) != 0; }, check);
}

// Waits up to budget_ms for `sk`, checking briefly before blocking: socket_wait's result (1
// ready, 0 timed out, negative failed), 0 at once for a budget of 0.
int wait_ready(SOAP_SOCKET sk, bool for_send, int budget_ms) {
  if (budget_ms == 0) return 0;
  return socket_ready_soon(sk, for_send) ? 1 : socket_wait(sk, for_send, budget_ms);
}

// One direction of the current exchange: whether its message has begun, and by when it must end.
struct Direction {
  bool begun = false;
  Clock::time_point deadline;
  // Whether the next step will likely move bytes at once: it then tries before it waits. A step
  // that moved less than it could makes the next one wait first.
  bool ready = false;
};

// What a context keeps for its socket steps (the toolkit's plug-in data, freed with the context).
struct Transfer {
  TransferLimits limits;
  ArrayText arrays;
  Direction receiving;
  Direction sending;
  // Bytes handed back by receive_again: again[again_at..] are received before the socket's.
  std::vector<char> again;
  std::size_t again_at = 0;
  Crew* crew = nullptr;  // lent by the context's owner
  ExchangeRecord* record = nullptr;
  // Bytes moved both ways in the current exchange, and until when the server's accept step
  // counts its client as busy (below).
  std::size_t moved = 0;
  Clock::time_point busy_until;
  std::size_t taken = 0;  // from the sockets, over the context's life
  // A listening socket that the accept step serves beside the context's own (accept_also_from).
  SOAP_SOCKET more_listener = SOAP_INVALID_SOCKET;
  Gathering gathering;  // the requests still coming to the accept step
  // The toolkit's own steps, for what these do not handle (streams instead of a socket) and for
  // the accept itself.
  size_t (*toolkit_recv)(struct soap*, char*, size_t) = nullptr;
  int (*toolkit_send)(struct soap*, const char*, size_t) = nullptr;
  SOAP_SOCKET (*toolkit_accept)(struct soap*, SOAP_SOCKET, struct sockaddr*, int*) = nullptr;
};

const char kPluginId[] = "orva-transfer";

Transfer* transfer_of(struct soap* soap) {
  return static_cast<Transfer*>(soap_lookup_plugin(soap, kPluginId));
}

void delete_transfer(struct soap* soap, struct soap_plugin* p) {
  auto* t = static_cast<Transfer*>(p->data);
  if (soap_valid_socket(t->more_listener)) soap->fclosesocket(soap, t->more_listener);
  t->gathering.close_all(soap);
  delete t;
}

int create_transfer(struct soap*, struct soap_plugin* p, void*) {
  p->id = kPluginId;
  p->data = new (std::nothrow) Transfer;
  p->fdelete = delete_transfer;
  return p->data ? SOAP_OK : SOAP_EOM;
}

// Counts `n` bytes taken from the socket of the current exchange (and records them).
void took_from_socket(Transfer* t, const char* bytes, std::size_t n) {
  t->moved += n;
  t->taken += n;
  if (t->record) t->record->add(&t->record->received, bytes, n);
}

// Marks the message of `d` as begun at its first byte.
void begin(Direction* d, int limit_ms) {
  if (d->begun) return;
  d->begun = true;
  if (limit_ms >= 0) d->deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
}

// Whether the message of `d` has begun and is past its deadline.
bool overdue(const Direction& d, int message_ms) {
  return d.begun && message_ms >= 0 && Clock::now() >= d.deadline;
}

// Milliseconds that the next wait may last: the wait limit, cut to what is left of the message's
// time once it has begun; -1 for no limit, 0 when the time is up.
int wait_budget(const Direction& d, int wait_ms, int message_ms) {
  int budget = wait_ms;
  if (d.begun && message_ms >= 0) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(d.deadline - Clock::now()).count();
    const int left_ms =
        static_cast<int>(std::max<long long>(0, std::min<long long>(left, 1 << 30)));
    budget = budget < 0 ? left_ms : std::min(budget, left_ms);
  }
  return budget;
}

SOAP_SOCKET socket_of(const struct soap* soap, SOAP_SOCKET preferred) {
  return soap_valid_socket(preferred) ? preferred : soap->socket;
}

// Takes up to `n` of the bytes handed back to be received again (there are some).
std::size_t take_again(Transfer* t, char* buffer, std::size_t n) {
  const std::size_t given = std::min(n, t->again.size() - t->again_at);
  std::memcpy(buffer, t->again.data() + t->again_at, given);
  t->again_at += given;
  if (t->again_at == t->again.size()) {
    t->again.clear();
    t->again_at = 0;
  }
  return given;
}

size_t receive_step(struct soap* soap, char* buffer, size_t n) {
  Transfer* t = transfer_of(soap);
  if (t && t->again_at < t->again.size()) return take_again(t, buffer, n);
  const SOAP_SOCKET sk = socket_of(soap, soap->recvsk);
  if (!t || soap->is || !soap_valid_socket(sk)) return t ? t->toolkit_recv(soap, buffer, n) : 0;
  soap->errnum = 0;
  const TransferLimits& limits = t->limits;
  // With nothing to bound, the first byte is simply waited for. Otherwise the step takes what is
  // there when bytes are likely to be there and waits first (with one poll) when not.
  Direction& d = t->receiving;
  for (;;) {
    long got;
    if (!d.begun && limits.wait_ms < 0) {
      socket_ready_soon(sk, false);
      got = socket_receive(sk, buffer, n, true);
    } else {
      if (!d.ready) {
        const int budget = wait_budget(d, limits.wait_ms, limits.receive_ms);
        const int ready = wait_ready(sk, false, budget);
        if (ready <= 0) {
          soap->errnum = ready == 0 ? socket_timed_out_error() : socket_error();
          return 0;
        }
        d.ready = true;
      }
      got = socket_receive(sk, buffer, n, false);
      if (got == kSocketWouldWait) {
        d.ready = false;
        continue;
      }
    }
    if (got > 0) {
      // A message whose bytes never stop coming is cut off at its deadline all the same.
      if (overdue(d, limits.receive_ms)) {
        soap->errnum = socket_timed_out_error();
        return 0;
      }
      begin(&d, limits.receive_ms);
      d.ready = static_cast<size_t>(got) == n;
      took_from_socket(t, buffer, static_cast<size_t>(got));
      return static_cast<size_t>(got);
    }
    if (got < 0) soap->errnum = socket_error();
    return 0;  // closed by the peer, or failed
  }
}

int send_step(struct soap* soap, const char* data, size_t n) {
  Transfer* t = transfer_of(soap);
  const SOAP_SOCKET sk = socket_of(soap, soap->sendsk);
  if (!t || soap->os || !soap_valid_socket(sk))
    return t ? t->toolkit_send(soap, data, n) : SOAP_EOF;
  soap->errnum = 0;
  const TransferLimits& limits = t->limits;
  // The HTTP head of a message built in memory goes out on its own, just before the message:
  // held back until the message follows, both travel in one segment and the peer wakes once.
  const bool head_of_stored = !t->sending.begun && (soap->omode & SOAP_IO) == SOAP_IO_STORE &&
                              soap->blist && soap->blist->size > 0;
  Direction& d = t->sending;
  if (!d.begun) d.ready = true;
  begin(&d, limits.send_ms);
  const bool unbounded = limits.wait_ms < 0 && limits.send_ms < 0;
  while (n > 0) {
    if (!d.ready && !unbounded) {
      const int budget = wait_budget(d, limits.wait_ms, limits.send_ms);
      const int ready = wait_ready(sk, true, budget);
      if (ready <= 0) {
        soap->errnum = ready == 0 ? socket_timed_out_error() : socket_error();
        return SOAP_EOF;
      }
    }
    const long put = socket_send(sk, data, n, unbounded, head_of_stored);
    if (put == kSocketWouldWait) {
      d.ready = false;
      continue;
    }
    if (put < 0) {
      soap->errnum = socket_error();
      return SOAP_EOF;
    }
    if (overdue(d, limits.send_ms)) {
      soap->errnum = socket_timed_out_error();
      return SOAP_EOF;
    }
    d.ready = static_cast<size_t>(put) == n;
    t->moved += static_cast<size_t>(put);
    if (t->record) t->record->add(&t->record->sent, data, static_cast<size_t>(put));
    data += put;
    n -= static_cast<size_t>(put);
  }
  return SOAP_OK;
}

SOAP_SOCKET accept_step(struct soap* soap, SOAP_SOCKET listener, struct sockaddr* peer, int* n) {
  Transfer* t = transfer_of(soap);
  if (!t) return SOAP_INVALID_SOCKET;
  // The next request of a busy client usually follows the last answer within microseconds. A
  // client that has just exchanged a large message (a forecast) takes longer: it reads a large
  // answer, or makes a large request, before its next request comes; while it does such work,
  // the check lasts longer, so that the server is not asleep when the request comes.
  const auto now = Clock::now();
  if (t->moved >= kBusyExchangeBytes) t->busy_until = now + kBusyWindow;
  const auto check = now < t->busy_until ? kCheckWhileBusy : kCheckBeforeBlocking;
  const SOAP_SOCKET listeners[2] = {listener, t->more_listener};
  const int count = soap_valid_socket(t->more_listener) ? 2 : 1;
  std::string bytes;
  const SOAP_SOCKET s =
      t->gathering.next(soap, listeners, count, t->toolkit_accept, check, peer, n, &bytes);
  if (!soap_valid_socket(s)) {
    soap->errnum = 0;
    return s;
  }
  begin_exchange(soap);
  // What has come of the request is received again, first; its time runs from its first byte.
  t->receiving.ready = true;
  if (!bytes.empty()) {
    begin(&t->receiving, t->limits.receive_ms);
    took_from_socket(t, bytes.data(), bytes.size());
    soap->socket = s;
    if (!receive_again(soap, bytes.data(), bytes.size())) {
      soap->fclosesocket(soap, s);
      soap->socket = SOAP_INVALID_SOCKET;
      return SOAP_INVALID_SOCKET;
    }
  }
  return s;
}

}  // namespace

void build_in_memory(struct soap* ctx) { ctx->omode = (ctx->omode & ~SOAP_IO) | SOAP_IO_STORE; }

bool install_transfer_steps(struct soap* ctx) {
  if (transfer_of(ctx)) return true;
  if (soap_register_plugin_arg(ctx, create_transfer, nullptr) != SOAP_OK) {
    ctx->error = SOAP_OK;
    return false;
  }
  Transfer* t = transfer_of(ctx);
  if (!t) return false;
  t->toolkit_recv = ctx->frecv;
  t->toolkit_send = ctx->fsend;
  t->toolkit_accept = ctx->faccept;
  ctx->frecv = receive_step;
  ctx->fsend = send_step;
  ctx->faccept = accept_step;
  build_in_memory(ctx);
  return true;
}

bool accept_also_from(struct soap* ctx, SocketHandle listener) {
  Transfer* t = transfer_of(ctx);
  const auto s = static_cast<SOAP_SOCKET>(listener);
  if (!t || ctx->faccept != accept_step || soap_valid_socket(t->more_listener)) {
    ctx->fclosesocket(ctx, s);
    return false;
  }
  t->more_listener = s;
  return true;
}

void note_array_to_send(struct soap* ctx, int items) {
  // Counted, then written as it is made: the toolkit's default.
  if (items > kStoredArrayItems) ctx->omode = (ctx->omode & ~SOAP_IO) | SOAP_IO_FLUSH;
}

void set_transfer_limits(struct soap* ctx, const TransferLimits& limits) {
  if (Transfer* t = transfer_of(ctx)) t->limits = limits;
}

void lend_crew(struct soap* ctx, Crew* crew) {
  if (Transfer* t = transfer_of(ctx)) t->crew = crew;
}

Crew* lent_crew(struct soap* ctx) {
  const Transfer* t = transfer_of(ctx);
  return t ? t->crew : nullptr;
}

bool can_receive_again(struct soap* ctx) {
  return transfer_of(ctx) && ctx->frecv == receive_step && !ctx->is &&
         soap_valid_socket(socket_of(ctx, ctx->recvsk));
}

bool receive_again(struct soap* ctx, const char* bytes, std::size_t n) {
  Transfer* t = transfer_of(ctx);
  if (!t || !can_receive_again(ctx)) return false;
  if (n == 0) return true;
  if (n <= t->again_at) {  // room in front of the bytes still to come
    t->again_at -= n;
    std::memcpy(t->again.data() + t->again_at, bytes, n);
    return true;
  }
  try {
    std::vector<char> joined;
    joined.reserve(n + t->again.size() - t->again_at);
    joined.insert(joined.end(), bytes, bytes + n);
    joined.insert(joined.end(), t->again.begin() + static_cast<std::ptrdiff_t>(t->again_at),
                  t->again.end());
    t->again = std::move(joined);
    t->again_at = 0;
  } catch (...) {  // no exception may cross the toolkit
    return false;
  }
  return true;
}

bool receiving_again(struct soap* ctx) {
  const Transfer* t = transfer_of(ctx);
  return t && t->again_at < t->again.size();
}

std::size_t socket_bytes_taken(struct soap* ctx) {
  const Transfer* t = transfer_of(ctx);
  return t ? t->taken : 0;
}

std::size_t bytes_to_receive_again(struct soap* ctx) {
  const Transfer* t = transfer_of(ctx);
  return t ? t->again.size() - t->again_at : 0;
}

void begin_exchange(struct soap* ctx) {
  if (Transfer* t = transfer_of(ctx)) {
    t->again.clear();
    t->again_at = 0;
    t->receiving = Direction{};
    t->sending = Direction{};
    t->moved = 0;
    t->arrays.clear();
    build_in_memory(ctx);
  }
}

void ExchangeRecord::add(std::string* to, const char* bytes, std::size_t n) {
  if (!whole) return;
  if (n <= kMostBytes - to->size()) {
    try {
      to->append(bytes, n);
      return;
    } catch (...) {  // no exception may cross the toolkit; the record is given up instead
    }
  }
  whole = false;
  sent.clear();
  received.clear();
}

void record_exchange(struct soap* ctx, ExchangeRecord* record) {
  if (Transfer* t = transfer_of(ctx)) t->record = record;
}

std::size_t receive_what_has_come(struct soap* ctx, char* buffer, std::size_t n) {
  Transfer* t = transfer_of(ctx);
  if (!t || !can_receive_again(ctx)) return 0;
  if (t->again_at < t->again.size()) {
    // Bytes that have come already (the start of a request, as the accept step gathered it).
    const std::size_t given = take_again(t, buffer, n);
    if (t->record) {
      t->record->add(&t->record->received, buffer, given);
      if (!t->again.empty()) t->record->whole = false;  // the rest goes unrecorded
    }
    return given;
  }
  const long got = socket_receive(socket_of(ctx, ctx->recvsk), buffer, n, false);
  if (got <= 0) return 0;
  // The message has begun: its time runs from here, whoever receives the rest.
  begin(&t->receiving, t->limits.receive_ms);
  took_from_socket(t, buffer, static_cast<std::size_t>(got));
  return static_cast<std::size_t>(got);
}

bool ArrayText::reserve(std::size_t n) {
  if (size + n <= capacity) return true;
  // Never past kMaxBytes, which the caller's size + n stays within.
  const std::size_t grown =
      std::min(std::max(capacity * 2, size + n), std::max(kMaxBytes, size + n));
  std::unique_ptr<char[]> more(new (std::nothrow) char[grown]);
  if (!more) return false;
  if (size) std::memcpy(more.get(), text.get(), size);
  text = std::move(more);
  capacity = grown;
  return true;
}

bool ArrayText::hold_uniform(double value, int n) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (uniform_text && uniform_bits == bits && uniform_count >= n) return uniform_used = true;
  if (uniform_used) return false;
  char item[256];
  const std::size_t length = write_items_text(&value, 1, item);
  const std::size_t bytes = length * static_cast<std::size_t>(n);
  if (bytes > kMaxBytes) return false;
  std::unique_ptr<char[]> made(new (std::nothrow) char[bytes]);
  if (!made) return false;
  // One item, then the text so far copied after itself until all n are there.
  std::memcpy(made.get(), item, length);
  for (std::size_t have = length; have < bytes; have *= 2)
    std::memcpy(made.get() + have, made.get(), std::min(have, bytes - have));
  uniform_text = std::move(made);
  uniform_item = length;
  uniform_count = n;
  uniform_bits = bits;
  return uniform_used = true;
}

void ArrayText::clear() {
  size = 0;
  uniform_used = false;
  entries.clear();
  next = 0;
  writing = false;
}

ArrayText* array_text_of(struct soap* ctx) {
  Transfer* t = transfer_of(ctx);
  return t ? &t->arrays : nullptr;
}

}  // namespace orva
