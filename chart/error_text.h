// The failure text of a forecast indicator: the solver name, ": " and the message.
#ifndef ORVA_CHART_ERROR_TEXT_H
#define ORVA_CHART_ERROR_TEXT_H

#include "chart/msx_records.h"

namespace orva::chart {

// Clears the whole field and writes "<solver>: <message>" into it, cut to kMsxTextSize - 1
// characters. A null solver counts as the empty name.
void write_error_text(const char* solver, const char* message, char (&field)[kMsxTextSize]);

}  // namespace orva::chart

#endif  // ORVA_CHART_ERROR_TEXT_H
