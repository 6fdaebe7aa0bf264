#include "contract/item_text.h"

#include <algorithm>
#include <cstring>

#include "contract/double_text.h"
#include "contract/item_tags.h"

namespace orva {
namespace {

// How far from an item's own index a recalled item with its value is looked for (an array of
// several series, each grown by a value, has its later series moved up by a value each), and
// how often once that has failed several times in a row (an array unlike the recalled one costs
// next to nothing more).
constexpr int kRecallReach = 8;
constexpr int kMissesBeforeRarerSearch = 4;
constexpr int kSearchEveryMiss = 32;

bool same_bits(const double* a, const double* b) { return std::memcmp(a, b, sizeof(double)) == 0; }

// The recalled item nearest to index j (after it first) with the bits of `value`, or -1.
int search_recalled(const ItemRecall& r, int j, const double* value) {
  for (int d = 1; d <= kRecallReach; ++d) {
    if (j + d < r.count && same_bits(value, &r.values[j + d])) return j + d;
    if (j - d >= 0 && j - d < r.count && same_bits(value, &r.values[j - d])) return j - d;
  }
  return -1;
}

// Writes the items of values[first..first + n) at text + at; records their places with `places`
// and takes recalled text with `recall`. Returns the end of the text written.
std::size_t write_items(const double* values, int first, int n, char* text, std::size_t at,
                        const ItemRecall* recall, const ItemPlaces* places) {
  // Where the item of the value before is, and its length.
  std::size_t last_at = 0;
  std::size_t last_len = 0;
  int j = first;  // the recalled item that the next value is compared with first
  int misses = 0;
  for (int i = first; i < first + n; ++i) {
    const std::size_t item = at;
    if (i > first && same_bits(&values[i], &values[i - 1])) {
      // The item before, which is at hand, rather than a recalled one.
      std::memcpy(text + at, text + last_at, last_len);
      at += last_len;
      ++j;
    } else {
      int from = -1;
      if (recall) {
        if (j < recall->count && same_bits(&values[i], &recall->values[j]))
          from = j;
        else if (misses < kMissesBeforeRarerSearch || misses % kSearchEveryMiss == 0)
          from = search_recalled(*recall, j, &values[i]);
      }
      if (from >= 0) {
        const std::size_t len = recall->length[from];
        std::memcpy(text + at, recall->text + recall->begin[from], len);
        at += len;
        j = from + 1;
        misses = 0;
      } else {
        ++misses;
        ++j;
        std::memcpy(text + at, kItemName, kItemNameLen);
        std::memcpy(text + at + kItemNameLen, kItemType, kItemTypeLen);
        at += kItemNameLen + kItemTypeLen;
        at += format_double(values[i], text + at);
        std::memcpy(text + at, kItemEnd, kItemEndLen);
        at += kItemEndLen;
      }
    }
    last_at = item;
    last_len = at - item;
    if (places) {
      places->begin[i] = static_cast<std::uint32_t>(item);
      places->length[i] = static_cast<std::uint8_t>(last_len);
    }
  }
  return at;
}

}  // namespace

const std::size_t kMaxItemText = kItemNameLen + kItemTypeLen + kMaxDoubleText + kItemEndLen;

std::size_t write_items_text(const double* values, int n, char* out) {
  return write_items(values, 0, n, out, 0, nullptr, nullptr);
}

int ItemTextRuns::first(unsigned k) const { return std::min(n, static_cast<int>(k) * per); }

int ItemTextRuns::count(unsigned k) const { return std::min(n, first(k) + per) - first(k); }

ItemTextRuns item_text_runs(int n, unsigned threads, int least_per_run) {
  const unsigned runs = threads > 1 ? std::clamp(static_cast<unsigned>(n / least_per_run), 1u,
                                                 static_cast<unsigned>(ArrayText::kMostPieces))
                                    : 1;
  return {n, runs, static_cast<int>((n + runs - 1) / runs)};
}

ArrayText::Piece make_item_text_run(const double* values, const ItemTextRuns& runs, unsigned k,
                                    char* text, const ItemRecall* recall,
                                    const ItemPlaces* places) {
  const int begin = runs.first(k);
  const std::size_t at = static_cast<std::size_t>(begin) * kMaxItemText;
  return {at, write_items(values, begin, runs.count(k), text, at, recall, places)};
}

}  // namespace orva
