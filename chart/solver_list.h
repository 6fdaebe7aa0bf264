// The solver name list: the solvers that the chart functions offer, fetched from OrvaLink once
// when the plug-in is loaded. Its positions are the custom-string identifiers.
//
// Written only by the load hook, before any export can run; read-only afterwards, so readers
// need no lock.
#ifndef ORVA_CHART_SOLVER_LIST_H
#define ORVA_CHART_SOLVER_LIST_H

#include <cstdint>

namespace orva::chart {

// Fills the list from the server (through OrvaLink). Never throws; with no server the list stays
// empty.
void build_solver_list() noexcept;

// Number of entries.
std::int32_t solver_list_size();

// The name at `position`, or the empty text when `position` is not in the list. The text lives
// as long as the plug-in stays loaded.
const char* solver_list_name(std::int32_t position);

}  // namespace orva::chart

#endif  // ORVA_CHART_SOLVER_LIST_H
