// The text of a large array's items made ahead of the message that sends it: a crew's helpers
// make it while the thread that sends the message does other work (the exchanges that come
// before it), and the message's counting pass takes it for the array of the same values
// instead of making it then (double_array_xml.cc). The text is the same either way. Values that
// the text made the time before holds take their text from there (item_text.h): a walk-forward
// sends the same series every time, each with one more value.
#ifndef ORVA_CONTRACT_ARRAY_TEXT_AHEAD_H
#define ORVA_CONTRACT_ARRAY_TEXT_AHEAD_H

#include <cstdint>
#include <functional>
#include <vector>

#include "contract/item_text.h"
#include "contract/transfer.h"

namespace orva {

class Crew;

class ArrayTextAhead {
 public:
  ArrayTextAhead() = default;
  ~ArrayTextAhead() { finish(); }
  ArrayTextAhead(const ArrayTextAhead&) = delete;
  ArrayTextAhead& operator=(const ArrayTextAhead&) = delete;

  // Starts making the text of values[0..n) on the helpers of `crew` and returns at once; the
  // values and the crew must stay as they are until finish() has returned. Makes nothing (the
  // message then makes the text itself) for a crew without helpers, a text larger than an array
  // text cache holds, or when there is no memory. What an earlier start made is kept until the
  // next one, to be recalled by this one; the room of both is kept.
  void start(Crew* crew, const double* values, int n);
  // Waits until the text is made, taking a share of the work.
  void finish();

  // Whether it holds the text of values[0..n): made, and made of the same values, bit for bit.
  bool holds(const double* values, int n) const;
  // Where its runs are, and the text that holds them (entry().text).
  const ArrayText::Entry& entry() const { return entry_; }

 private:
  // What a start makes, or made the time before: the text (only the buffer is used), a copy of
  // the values and the places of their items in the text.
  struct Made {
    ArrayText text;
    std::vector<double> values;
    std::vector<std::uint32_t> begin;
    std::vector<std::uint8_t> length;
    int count = 0;  // values recorded, 0 when the text cannot be recalled
  };
  // Room for n values in `made`'s record; false, with nothing recorded, when there is none.
  static bool record_room(Made* made, int n);

  Made made_text_[2];
  Made* now_ = &made_text_[0];
  Made* before_ = &made_text_[1];
  ItemRecall recall_{};
  ItemPlaces places_{};
  bool recording_ = false;
  ArrayText::Entry entry_{};
  Crew* crew_ = nullptr;  // while making
  bool made_ = false;
  ItemTextRuns runs_{};
  std::function<void(unsigned)> make_;
};

// Offers the text made ahead to the messages counted on `ctx` for a scope.
class TextAheadOffer {
 public:
  TextAheadOffer(struct soap* ctx, const ArrayTextAhead* ahead);
  ~TextAheadOffer();
  TextAheadOffer(const TextAheadOffer&) = delete;
  TextAheadOffer& operator=(const TextAheadOffer&) = delete;

 private:
  ArrayText* cache_;
};

}  // namespace orva

#endif  // ORVA_CONTRACT_ARRAY_TEXT_AHEAD_H
