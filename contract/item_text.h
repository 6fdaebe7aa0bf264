// The text of a DoubleArray's items as this service writes them, one after another:
//   <item xsi:type="xsd:double">TEXT</item>
// with TEXT the shortest decimal that reads back as the value (double_text.h). A large array's
// text is made in runs, each into its own stretch of a buffer (room for the longest text), by
// several threads at once; the runs' pieces, one after the other, are the same text as one
// thread's.
//
// The text of a value is the same wherever it stands, so an item may take a copy of the text of
// an item made before with the same bits: of the item before it (a series' constant variance,
// the fill values) or of an array made earlier (ItemRecall), whose values the new one mostly
// repeats (a walk-forward sends each series again with one more value at its end).
#ifndef ORVA_CONTRACT_ITEM_TEXT_H
#define ORVA_CONTRACT_ITEM_TEXT_H

#include <cstddef>
#include <cstdint>

#include "contract/transfer.h"

namespace orva {

// The room that the text of one item may take.
extern const std::size_t kMaxItemText;

// Writes the items of values[0..n) at `out`, which has room for n * kMaxItemText bytes; returns
// the bytes written.
std::size_t write_items_text(const double* values, int n, char* out);

// The runs of the text of n values, for `threads` threads: one run for one thread, otherwise up
// to ArrayText::kMostPieces runs of at least `least_per_run` values.
struct ItemTextRuns {
  int n;
  unsigned runs;
  int per;  // values in each run but the last

  int first(unsigned k) const;  // the first value of run k
  int count(unsigned k) const;  // and how many it has
};
ItemTextRuns item_text_runs(int n, unsigned threads, int least_per_run);

// Where the text of each item of an array is: item i at begin[i] (an offset into the text that
// holds it), length[i] bytes long.
struct ItemPlaces {
  std::uint32_t* begin;
  std::uint8_t* length;
};

// The items of an array made earlier: values[0..count), their text at text + begin[i].
struct ItemRecall {
  const double* values;
  int count;
  const char* text;
  const std::uint32_t* begin;
  const std::uint8_t* length;
};

// Makes run k of the text of values[0..runs.n) into its stretch of `text` (which has room for
// runs.n * kMaxItemText bytes), and returns where it is, in offsets from `text`. With `recall`,
// an item whose value has the bits of a recalled item near its own place (its index, give or take
// a few) takes that item's text. With `places`, the place of every item of the run is recorded
// there (offsets from `text`, which must stay below 2^32).
ArrayText::Piece make_item_text_run(const double* values, const ItemTextRuns& runs, unsigned k,
                                    char* text, const ItemRecall* recall = nullptr,
                                    const ItemPlaces* places = nullptr);

}  // namespace orva

#endif  // ORVA_CONTRACT_ITEM_TEXT_H
