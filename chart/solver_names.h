// Fetching the solver names that the chart functions offer.
#ifndef ORVA_CHART_SOLVER_NAMES_H
#define ORVA_CHART_SOLVER_NAMES_H

#include <string>
#include <vector>

#include "solver/nx_api.h"

namespace orva::chart {

using CountFn = int(NX_CALL*)(void);
using NameFn = int(NX_CALL*)(int iSolverIndex, char* pNameBuffer, int iNameLen);
using ForecastLenFn = int(NX_CALL*)(const char* sSolver);

// Bytes of the buffer that one name is fetched into; names are cut to one less.
constexpr int kSolverNameSize = 100;

// The names of solvers 0 .. count() - 1 in index order, each fetched into a cleared buffer of
// kSolverNameSize bytes, of the solvers that a chart can run: predictors and filters. A target
// solver (a negative max_forecast_len) needs known outputs that an indicator does not have, so it
// is left out. A fetch that does not return exactly 1 leaves no entry (and no gap), so an entry's
// position need not equal its solver index. Nothing for a count below 1.
std::vector<std::string> fetch_solver_names(CountFn count, NameFn name,
                                            ForecastLenFn max_forecast_len);

}  // namespace orva::chart

#endif  // ORVA_CHART_SOLVER_NAMES_H
