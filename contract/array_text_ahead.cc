/*
 * Makes an array's item text on a crew's helpers between start() and finish(), alternating two
 * buffers so that one text can be recalled while the next is written. Afterwards the counting pass
 * asks holds() and takes entry(), reaching this object through the pointer that TextAheadOffer
 * puts in the context's cache. holds() reads the source values again through the address in
 * entry_, not from the recorded copy.
 */
#include "contract/array_text_ahead.h"

#include <cstring>

#include "contract/crew.h"

namespace orva {
namespace {

// Runs of at least this many values, as for an array counted with a lent crew.
constexpr int kLeastValuesPerRun = 512;

}  // namespace

bool ArrayTextAhead::record_room(Made* made, int n) {
  made->count = 0;
  try {
    const std::size_t k = static_cast<std::size_t>(n);
    if (made->values.size() < k) made->values.resize(k);
    if (made->begin.size() < k) made->begin.resize(k);
    if (made->length.size() < k) made->length.resize(k);
    return true;
  } catch (...) {  // no room: nothing is recorded, the next start makes all of its text
    return false;
  }
}

void ArrayTextAhead::start(Crew* crew, const double* values, int n) {
  // Helpers may still be writing to now_ and calling make_, so neither may change before they end.
  finish();
  // The text just made is recalled by this one; the one before that gives its room.
  if (made_) std::swap(now_, before_);
  // Cleared ahead of the early returns: a start that makes nothing leaves holds() false.
  made_ = false;
  now_->count = 0;
  entry_ = ArrayText::Entry{};
  if (!crew || crew->size() < 2 || n <= 0) return;
  const std::size_t most = static_cast<std::size_t>(n) * kMaxItemText;
  ArrayText& text = now_->text;
  text.clear();
  if (most > ArrayText::kMaxBytes || !text.reserve(most)) return;
  runs_ = item_text_runs(n, crew->size(), kLeastValuesPerRun);
  entry_.values = values;
  entry_.count = n;
  entry_.pieces = static_cast<int>(runs_.runs);
  entry_.text = text.text.get();
  const Made& before = *before_;
  recall_ = {before.values.data(), before.count, before.text.text.get(), before.begin.data(),
             before.length.data()};
  recording_ = record_room(now_, n);
  places_ = {now_->begin.data(), now_->length.data()};
  // A member, not a local, because the crew keeps its address until finish() returns.
  make_ = [this, values](unsigned k) {
    entry_.piece[k] =
        make_item_text_run(values, runs_, k, now_->text.text.get(),
                           recall_.count > 0 ? &recall_ : nullptr, recording_ ? &places_ : nullptr);
    if (recording_)
      std::memcpy(now_->values.data() + runs_.first(k), values + runs_.first(k),
                  static_cast<std::size_t>(runs_.count(k)) * sizeof(double));
  };
  crew_ = crew;
  crew_->start(runs_.runs, make_);
}

void ArrayTextAhead::finish() {
  if (!crew_) return;
  crew_->finish();
  crew_ = nullptr;
  made_ = true;
  // Set once all runs have ended, so a half-filled record is never recalled.
  if (recording_) now_->count = entry_.count;
}

bool ArrayTextAhead::holds(const double* values, int n) const {
  if (!made_ || n != entry_.count) return false;
  // Bits, not numbers, are compared: 0.0 and -0.0 differ, a NaN matches its own copy.
  return values == entry_.values ||
         std::memcmp(values, entry_.values, static_cast<std::size_t>(n) * sizeof(double)) == 0;
}

TextAheadOffer::TextAheadOffer(struct soap* ctx, const ArrayTextAhead* ahead)
    : cache_(array_text_of(ctx)) {
  if (cache_) cache_->ahead = ahead;
}

TextAheadOffer::~TextAheadOffer() {
  if (cache_) cache_->ahead = nullptr;
}

}  // namespace orva
