// One forecast indicator call, from the checks of the solver's limits to the result record.
#ifndef ORVA_CHART_INDICATOR_H
#define ORVA_CHART_INDICATOR_H

#include "chart/msx_records.h"
#include "chart/solver_calls.h"

namespace orva::chart {

enum class Pass { kPlain, kWalkForward };

// Runs the checks, the input assembly and the pass for solver `solver` (a name, "" for none)
// through `calls`. The result series' span (its valid range on entry) is where values may be
// written; on return its valid range shows the computed values. Returns kMsxSuccess, or
// kMsxFailure with "<solver>: <message>" in the extended error text. Never throws; an exception
// inside ends the call with "Unknown exception!" and nothing valid. `result->result` and its
// values must be set.
MsxResult run_indicator(Pass pass, const SolverCalls& calls, const char* solver,
                        const MSXDataRec& data, MSXResultRec* result) noexcept;

}  // namespace orva::chart

#endif  // ORVA_CHART_INDICATOR_H
