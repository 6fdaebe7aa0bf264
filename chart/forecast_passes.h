// The two passes of the forecast indicators, run after the checks have settled the call.
// Each writes values only at result indexes inside the span, leaves the valid range in the result
// series and returns null on success or the failure message.
#ifndef ORVA_CHART_FORECAST_PASSES_H
#define ORVA_CHART_FORECAST_PASSES_H

#include "chart/indicator_call.h"
#include "chart/msx_records.h"

namespace orva::chart {

// One calculation on all L bars; result index rF + j shows output position F + j.
const char* run_plain_pass(const IndicatorCall& call, MSXDataInfoRec* result);

// One calculation per bar i from max(minimum input length, L / 2) on: a calculation on the first
// i bars, whose last output value is shown at result index rF + i. A failed calculation leaves its
// bar, and the bars before it, out of the valid range.
const char* run_walk_forward_pass(const IndicatorCall& call, int min_input_len,
                                  MSXDataInfoRec* result);

}  // namespace orva::chart

#endif  // ORVA_CHART_FORECAST_PASSES_H
