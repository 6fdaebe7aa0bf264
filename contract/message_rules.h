// The limits and reading rules that every context of this system applies to each message it
// reads, on top of the toolkit's own:
//   - the budget: all arrays and texts that one message makes the reader hold count together
//     against one budget (kMaxRequestBytes on every context of this system, endpoint.h);
//   - the envelope bound: a message that declares more than kMaxNamespaces namespaces in all, has
//     an element with more than kMaxAttributes attributes, or uses more than kMaxAttributeNames
//     distinct attribute names in all, is refused as its bytes arrive, before the toolkit's parser
//     (whose cost grows with the square of those counts) sees them;
//   - no multi-referenced data: an element that carries an id, or a second element in the Body,
//     is refused as it arrives (no side writes one, and the toolkit would keep such an element,
//     known or not, until the message ends).
// A refusal ends the read with an error; message_refusal_text names the limit for the fault.
#ifndef ORVA_CONTRACT_MESSAGE_RULES_H
#define ORVA_CONTRACT_MESSAGE_RULES_H

#include <cstddef>

struct soap;

namespace orva {

constexpr int kMaxNamespaces = 64;
constexpr int kMaxAttributes = 64;
constexpr int kMaxAttributeNames = 128;

// Installs the rules on `ctx` (after soap_init, before its first message), with `budget` bytes for
// each message. They live as long as the context and are released with it.
void install_message_rules(struct soap* ctx, std::size_t budget);

// Bytes of the budget that the message being read on `ctx` has left (kMaxRequestBytes on a
// context without the rules).
std::size_t message_budget_left(struct soap* ctx);

// Takes `bytes` from the budget of the message being read. When they are not left, sets the
// context's error to SOAP_OCCURS and returns false.
bool charge_message_budget(struct soap* ctx, std::size_t bytes);

// True once the rules have seen the end tag of the outermost element of the message being read
// (they see its bytes as they arrive, ahead of the toolkit's reader): no byte of it is still to
// come.
bool message_xml_closed(struct soap* ctx);

// Tells the rules that the next `bytes` bytes received on `ctx`, in the message being read, are
// bytes that they have seen already and that are received once more (receive_again in
// transfer.h): they are passed over, not counted twice.
void pass_over_scanned(struct soap* ctx, std::size_t bytes);

// For a message being read on `ctx` whose head declares the length of its body (an HTTP
// Content-Length), the bytes of the body that its sender has still to send: not yet taken from
// the socket. kLengthNotDeclared for a message without a declared length. A sender may send less
// than it declared and stop, or close its side; until then the bytes are to come.
constexpr std::size_t kLengthNotDeclared = static_cast<std::size_t>(-1);
std::size_t message_body_to_come(struct soap* ctx);

// A reader of plain items (plain_items.h, parallel_items.h) that checks the form of the bytes it
// takes itself can hold the rules' scanning of them. From hold_scanning on, the bytes received
// on `ctx` are not scanned but held: the rules stand where they were, and held_bytes tells how
// many of the last bytes received are held (those received again that were scanned before are
// not). pass_plain_items then moves the rules over held bytes that the reader found to be plain
// items: run[0..n) is a run of such items, ending with an item's end tag, and the held bytes
// begin at run[at] (at < n). The rules take the rest of the item at `at` step by step and pass
// over the whole items after it at once; returns the context's error when that refuses the
// message (SOAP_OK otherwise). end_hold ends the hold: the bytes still held must be handed back
// (receive_again in transfer.h), and are scanned when they come again. A new message ends a hold.
void hold_scanning(struct soap* ctx);
std::size_t held_bytes(struct soap* ctx);
int pass_plain_items(struct soap* ctx, const char* run, std::size_t n, std::size_t at, bool typed);
void end_hold(struct soap* ctx);

// True from the start of reading a message on `ctx` until the toolkit has read all of it.
bool message_being_read(struct soap* ctx);

// True when the input of the message being read on `ctx` ended (a time-out, or a sender that
// closed its side) before the toolkit had read all of the message.
bool message_input_ended(struct soap* ctx);

// The error with which the rules refused the message being read, or 0. The toolkit may report a
// refusal in the middle of a token as a plain end of input; this keeps the reason.
int message_refusal(struct soap* ctx);
// The text of that refusal, naming the limit, or null.
const char* message_refusal_text(struct soap* ctx);

// For its lifetime, names on `ctx` match with their namespaces, also while a request's parameters
// are read by local name (a type name's prefix always counts).
class NamespacesCount {
 public:
  explicit NamespacesCount(struct soap* ctx);
  ~NamespacesCount();
  NamespacesCount(const NamespacesCount&) = delete;
  NamespacesCount& operator=(const NamespacesCount&) = delete;

 private:
  struct soap* ctx_;
  bool ignoring_;
};

}  // namespace orva

#endif  // ORVA_CONTRACT_MESSAGE_RULES_H
