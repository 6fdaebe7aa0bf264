// The text of a DoubleArray's items as this service writes them, one after another:
//   <item xsi:type="xsd:double">TEXT</item>
// with TEXT the shortest decimal that reads back as the value (double_text.h). A large array's
// text is made in runs, each into its own stretch of a buffer (room for the longest text), by
// several threads at once; the runs' pieces, one after the other, are the same text as one
// thread's.
#ifndef ORVA_CONTRACT_ITEM_TEXT_H
#define ORVA_CONTRACT_ITEM_TEXT_H

#include <cstddef>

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
};
ItemTextRuns item_text_runs(int n, unsigned threads, int least_per_run);

// Makes run k of the text of values[0..runs.n) into its stretch of `text` (which has room for
// runs.n * kMaxItemText bytes), and returns where it is, in offsets from `text`.
ArrayText::Piece make_item_text_run(const double* values, const ItemTextRuns& runs, unsigned k,
                                    char* text);

}  // namespace orva

#endif  // ORVA_CONTRACT_ITEM_TEXT_H
