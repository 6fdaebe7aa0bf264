// The result as CSV: Date, Close, Forecast; the forecast is blank outside the valid range.
#ifndef ORVA_TOOLS_ORVA_CHART_CSV_OUTPUT_H
#define ORVA_TOOLS_ORVA_CHART_CSV_OUTPUT_H

#include <string>

#include "tools/orva-chart/forecast_result.h"

namespace chart_host {

// Numbers with nine significant digits, which read back as the same float.
std::string csv_text(const ForecastResult& result);

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_CSV_OUTPUT_H
