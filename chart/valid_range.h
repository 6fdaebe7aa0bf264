// The valid range that a forecast pass leaves in the result series.
#ifndef ORVA_CHART_VALID_RANGE_H
#define ORVA_CHART_VALID_RANGE_H

#include <cstdint>

#include "chart/indicator_call.h"
#include "chart/msx_records.h"

namespace orva::chart {

// Settles the range after a pass whose first valid bar is `first` (0 when the pass moved
// nothing) and whose values end at the last bar it computed. When `first` is below that end,
// the range becomes first .. end (first at or below 0 meaning the span's first index) and the
// result is true, provided that leaves at least one bar. Otherwise the range is emptied (0, -1)
// and the result is false: the results are out of bounds.
bool settle_valid_range(const IndicatorCall& call, std::int64_t first, MSXDataInfoRec* result);

}  // namespace orva::chart

#endif  // ORVA_CHART_VALID_RANGE_H
