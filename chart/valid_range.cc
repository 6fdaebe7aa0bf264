#include "chart/valid_range.h"

namespace orva::chart {

bool settle_valid_range(const IndicatorCall& call, std::int64_t first, MSXDataInfoRec* result) {
  // Only computed bars are valid: the range ends at the span's end, or earlier when the close
  // series has fewer bars than the span.
  const std::int64_t end = call.span_first + call.bars() - 1;
  if (first < end) {
    if (first <= 0) first = call.span_first;
    if (first <= end) {
      result->first_valid = static_cast<std::int32_t>(first);
      result->last_valid = static_cast<std::int32_t>(end);
      return true;
    }
  }
  result->first_valid = 0;
  result->last_valid = -1;
  return false;
}

}  // namespace orva::chart
