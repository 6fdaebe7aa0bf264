#include "contract/array_text_ahead.h"

#include <cstring>

#include "contract/crew.h"

namespace orva {
namespace {

// Runs of at least this many values, as for an array counted with a lent crew.
constexpr int kLeastValuesPerRun = 512;

}  // namespace

void ArrayTextAhead::start(Crew* crew, const double* values, int n) {
  finish();
  made_ = false;
  entry_ = ArrayText::Entry{};
  if (!crew || crew->size() < 2 || n <= 0) return;
  const std::size_t most = static_cast<std::size_t>(n) * kMaxItemText;
  text_.clear();
  if (most > ArrayText::kMaxBytes || !text_.reserve(most)) return;
  runs_ = item_text_runs(n, crew->size(), kLeastValuesPerRun);
  entry_.values = values;
  entry_.count = n;
  entry_.pieces = static_cast<int>(runs_.runs);
  entry_.text = text_.text.get();
  make_ = [this, values](unsigned k) {
    entry_.piece[k] = make_item_text_run(values, runs_, k, text_.text.get());
  };
  crew_ = crew;
  crew_->start(runs_.runs, make_);
}

void ArrayTextAhead::finish() {
  if (!crew_) return;
  crew_->finish();
  crew_ = nullptr;
  made_ = true;
}

bool ArrayTextAhead::holds(const double* values, int n) const {
  if (!made_ || n != entry_.count) return false;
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
