// How long the bytes of an exchange may take, and the socket steps of a context that hold every
// exchange to that.
#ifndef ORVA_CONTRACT_TRANSFER_H
#define ORVA_CONTRACT_TRANSFER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/socket_io.h"

struct soap;

namespace orva {

class ArrayTextAhead;
class Crew;

// The service's transfer time: once a message's first byte has come, the whole message must
// follow within this; and a side that bounds its waits waits no longer than this for its peer.
constexpr int kTransferMilliseconds = 10000;

// Time limits of the exchanges of one context, in milliseconds; a negative value means none.
struct TransferLimits {
  int wait_ms = -1;     // any one wait for the peer to send or to take bytes
  int receive_ms = -1;  // a received message, from its first byte to its last
  int send_ms = -1;     // a sent message, from its first byte to its last
};

// Every message is built once in memory and then sent, with its length, in one pass, unless it
// carries an array of more than this many values: such a message is counted first and then
// written straight to the socket as it is made, so that the peer reads it while it is written and
// nobody waits for a whole large message to be built. The text of its arrays is made once, while
// the message is counted (ArrayText below).
constexpr int kStoredArrayItems = 1024;

// The item text of the arrays of the message that a context is sending: made while the message is
// counted and sent as it is when the message is written, so that no number is written twice.
// Arrays whose text would take the cache past kMaxBytes are made in both passes instead. The
// storage stays with the context from one message to the next, so that a series of large
// messages does not fault in fresh memory for each.
struct ArrayText {
  static constexpr std::size_t kMaxBytes = std::size_t{32} << 20;
  // An array's text is made in up to kMostPieces runs, each in its own stretch of `text`, and
  // sent run after run.
  static constexpr int kMostPieces = 16;
  struct Piece {
    std::size_t begin, end;  // in `text`
  };
  struct Entry {
    const double* values;
    int count;
    int pieces;
    Piece piece[kMostPieces];
    const char* text = nullptr;  // where the pieces are, when not in `text` below
  };
  std::unique_ptr<char[]> text;
  std::size_t size = 0;
  std::size_t capacity = 0;
  std::vector<Entry> entries;
  std::size_t next = 0;  // the entry that the writing pass takes next
  bool writing = false;  // the writing pass of the current message has begun
  // Text made ahead that the counting pass takes for its array (array_text_ahead.h), or null.
  const ArrayTextAhead* ahead = nullptr;
  // The text of uniform_count items of one value (of bits uniform_bits), each uniform_item bytes
  // long, kept from one message to the next: a large array whose values are all the same (the
  // fill values of a forecast's outputs) is sent from there, without its text being made again.
  std::unique_ptr<char[]> uniform_text;
  std::size_t uniform_item = 0;
  int uniform_count = 0;
  std::uint64_t uniform_bits = 0;
  bool uniform_used = false;  // by an entry of the current message: it is not made anew
  // Room for `n` more bytes at text + size; false when there is none (no memory).
  bool reserve(std::size_t n);
  void clear();
  // Makes the uniform text hold (at least) n items of `value` for an entry of the current
  // message; false when there is no memory, or when it holds other items that an entry of the
  // current message uses already.
  bool hold_uniform(double value, int n);
};

// The array text cache of `ctx`, or null when it has none.
ArrayText* array_text_of(struct soap* ctx);

// Installs on `ctx` (once, from endpoint_setup) the steps of this service: messages are sent as
// above; every receive and send step moves what it can without waiting and waits, when it must,
// first by checking the socket for a fraction of a millisecond (giving the CPU away between
// checks) and then with one poll bounded by the limits; the server's accept step likewise checks
// for the next connection before it blocks, briefly, or for a millisecond while its client is
// busy with large messages (for a short while after each one); a connection that the server
// accepts starts a new exchange. Until set_transfer_limits is called the limits are none. False
// when the context has no room for them; it then keeps the toolkit's own steps.
bool install_transfer_steps(struct soap* ctx);

// Makes the accept step of the listening context `ctx` hand out the connections of `listener`
// too, besides those of the socket that the toolkit bound (whichever has one first). `ctx` owns
// `listener` from now on and closes it with its steps. False, with `listener` closed, when `ctx`
// has no steps of this service or holds another listener already.
bool accept_also_from(struct soap* ctx, SocketHandle listener);

// Tells `ctx` that the message it is about to send carries an array of `items` values (called by
// the array serialiser before the message is counted).
void note_array_to_send(struct soap* ctx, int items);

// The limits of every later exchange of `ctx`.
void set_transfer_limits(struct soap* ctx, const TransferLimits& limits);

// Lends `crew` to `ctx` (null takes it back): while lent, the large arrays of its messages are
// written and read with it, and from fewer values on than with a crew of their own (started for
// one array at a time). The crew is used by one thread at a time, the context's, and must outlive
// the loan.
void lend_crew(struct soap* ctx, Crew* crew);
// The crew lent to `ctx`, or null.
Crew* lent_crew(struct soap* ctx);

// Lends a crew to a context for a scope.
class CrewLoan {
 public:
  CrewLoan(struct soap* ctx, Crew* crew) : ctx_(ctx) { lend_crew(ctx, crew); }
  ~CrewLoan() { lend_crew(ctx_, nullptr); }
  CrewLoan(const CrewLoan&) = delete;
  CrewLoan& operator=(const CrewLoan&) = delete;

 private:
  struct soap* ctx_;
};

// Whether `ctx` receives through the steps above, so that bytes can be received again.
bool can_receive_again(struct soap* ctx);

// Hands `n` bytes already taken from the input of `ctx` back to it: the next receive steps give
// them again, before any byte that they were about to give (those that an earlier call handed
// back included), then go on with the socket. A reader that took more than it could use puts the
// rest back for the toolkit's reader this way. False, with nothing handed back, when `ctx` cannot
// receive again or there is no memory for the bytes.
bool receive_again(struct soap* ctx, const char* bytes, std::size_t n);

// Whether bytes handed back to `ctx` are still to be received again.
bool receiving_again(struct soap* ctx);

// The bytes that the receive steps of `ctx` have taken from its sockets since the context was
// set up (bytes received again count once), and how many of them wait to be received again: a
// message's reader knows from both how much of a body of declared length its peer has still to
// send (message_rules.h).
std::size_t socket_bytes_taken(struct soap* ctx);
std::size_t bytes_to_receive_again(struct soap* ctx);

// The bytes of a short exchange of a context, as its steps sent them and took them from its
// socket (bytes received again are not repeated), up to kMostBytes each way.
struct ExchangeRecord {
  static constexpr std::size_t kMostBytes = 4096;
  std::string sent;
  std::string received;
  bool whole = true;  // false once either way went past kMostBytes: the record is not kept
  void add(std::string* to, const char* bytes, std::size_t n);
};

// Records what `ctx` sends and receives in `record` from now on; null stops it. The record must
// outlive its use.
void record_exchange(struct soap* ctx, ExchangeRecord* record);

// Takes up to `n` bytes that have come on the socket of `ctx`, without waiting, and counts them
// in its record: how many, or 0 when none can be taken now (nothing has come, the input ended or
// failed; the toolkit's reader finds out which when it reads).
std::size_t receive_what_has_come(struct soap* ctx, char* buffer, std::size_t n);

// Starts a new exchange on `ctx`: the next bytes received and the next bytes sent begin messages
// of their own (bytes handed back are dropped), and the next message sent is built in memory
// again. The server's accept step calls
// it by itself; a client context that is reused for another exchange calls it before the exchange.
void begin_exchange(struct soap* ctx);

}  // namespace orva

#endif  // ORVA_CONTRACT_TRANSFER_H
