// Reading the items of a large array with several threads. Its text is gathered from the input
// in batches (never past the end of the message's XML), and a crew reads each batch's plain
// items (plain_items.h) in parts at once; their values are handed over in order. Where the plain
// items end (the array's end tag, another form of item, or anything else), the bytes gathered
// from there on are handed back to the input (receive_again, transfer.h), so that the toolkit's
// reader takes them next, as if they had never been taken, and the message rules do not see them
// twice (pass_over_scanned, message_rules.h). In a message whose head declares the length of its
// body, the reader knows from that length which bytes are still to come, and the rules hold their
// scan of the bytes it gathers (hold_scanning): they pass over the plain items that the crew has
// read, whose form the crew checks, and see everything else when it is handed back.
#ifndef ORVA_CONTRACT_PARALLEL_ITEMS_H
#define ORVA_CONTRACT_PARALLEL_ITEMS_H

#include <cstddef>

struct soap;

namespace orva {

// Where the values go, in the order of their items, a batch at a time.
class ItemSink {
 public:
  // Takes values[0..n); false (with the context's error set) ends the reading.
  virtual bool take(const double* values, std::size_t n) = 0;

 protected:
  ~ItemSink() = default;
};

// Arrays that declare at least this many values are read this way: with a crew of their own,
// or with the crew lent to the context (transfer.h).
constexpr std::size_t kParallelItems = 8192;
constexpr std::size_t kParallelItemsWithLentCrew = 2048;

// Whether the input of `soap` can be read this way where it stands: between elements, in a
// message that arrives as it is (not in chunks, compressed or as attachments), through the
// transfer steps.
bool can_read_items_in_parallel(struct soap* soap);

// Reads the plain items that follow in the input of `soap` (with the type attribute when `typed`)
// into `sink`, expecting about `expected` of them (only to size the batches). Returns false when
// the input failed or the sink refused (the context's error says why); true otherwise, with the
// input where the plain items end.
bool read_items_in_parallel(struct soap* soap, bool typed, std::size_t expected, ItemSink* sink);

}  // namespace orva

#endif  // ORVA_CONTRACT_PARALLEL_ITEMS_H
