// The keyword under which a solver is offered as a custom string: its name without spaces and
// hyphen-minus characters, everything else kept in order and case.
#ifndef ORVA_CHART_SOLVER_KEYWORD_H
#define ORVA_CHART_SOLVER_KEYWORD_H

#include "chart/msx_records.h"

namespace orva::chart {

// Clears the whole field and writes the keyword of `name` into it: of a longer name only the
// first kMsxTextSize - 1 characters count. A null name gives the empty keyword.
void write_solver_keyword(const char* name, char (&field)[kMsxTextSize]);

}  // namespace orva::chart

#endif  // ORVA_CHART_SOLVER_KEYWORD_H
