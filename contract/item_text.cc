#include "contract/item_text.h"

#include <algorithm>
#include <cstring>

#include "contract/double_text.h"

namespace orva {
namespace {

constexpr char kItemStart[] = "<item xsi:type=\"xsd:double\">";
constexpr std::size_t kItemStartLen = sizeof kItemStart - 1;
constexpr char kItemEnd[] = "</item>";
constexpr std::size_t kItemEndLen = sizeof kItemEnd - 1;

}  // namespace

const std::size_t kMaxItemText = kItemStartLen + kMaxDoubleText + kItemEndLen;

std::size_t write_items_text(const double* values, int n, char* out) {
  std::size_t used = 0;
  // Where the item of the value before is, and its length: a value with the same bits (a
  // series' constant variance, the fill values) takes a copy of its text.
  std::size_t last_at = 0;
  std::size_t last_len = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && std::memcmp(&values[i], &values[i - 1], sizeof(double)) == 0) {
      std::memcpy(out + used, out + last_at, last_len);
      used += last_len;
      continue;
    }
    last_at = used;
    std::memcpy(out + used, kItemStart, kItemStartLen);
    used += kItemStartLen;
    used += format_double(values[i], out + used);
    std::memcpy(out + used, kItemEnd, kItemEndLen);
    used += kItemEndLen;
    last_len = used - last_at;
  }
  return used;
}

ItemTextRuns item_text_runs(int n, unsigned threads, int least_per_run) {
  const unsigned runs = threads > 1 ? std::clamp(static_cast<unsigned>(n / least_per_run), 1u,
                                                 static_cast<unsigned>(ArrayText::kMostPieces))
                                    : 1;
  return {n, runs, static_cast<int>((n + runs - 1) / runs)};
}

ArrayText::Piece make_item_text_run(const double* values, const ItemTextRuns& runs, unsigned k,
                                    char* text) {
  const int begin = std::min(runs.n, static_cast<int>(k) * runs.per);
  const int count = std::min(runs.n, begin + runs.per) - begin;
  const std::size_t at = static_cast<std::size_t>(begin) * kMaxItemText;
  return {at, at + write_items_text(values + begin, count, text + at)};
}

}  // namespace orva
