// The input series of a forecast indicator call, chosen from the chart's price series.
#ifndef ORVA_CHART_INPUT_ASSEMBLY_H
#define ORVA_CHART_INPUT_ASSEMBLY_H

#include <cstdint>

#include "chart/indicator_call.h"
#include "chart/msx_records.h"

namespace orva::chart {

// Offers the series in the order Close, Open, High, Low, Volume, OI (open interest), Ind
// (indicator) and includes each while fewer than `limit` are included and its valid range is
// exactly first .. last (the close series' range) with values present; others are left out. A
// close series without values includes nothing.
// An included series contributes its values at first .. last, widened to double, and its label.
// The matrix is sized 7 * (last - first + 1) + 100 doubles; last - first + 1 must not be
// negative.
AssembledInputs assemble_inputs(const MSXDataRec& data, std::int64_t first, std::int64_t last,
                                int limit);

}  // namespace orva::chart

#endif  // ORVA_CHART_INPUT_ASSEMBLY_H
