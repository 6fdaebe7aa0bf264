// The result as CSV: Date, Close, Forecast. In both passes a row's Forecast is the forecast for
// that row's bar (blank where there is none); the forecasts beyond the data have rows of their
// own after the last bar, dated "+1", "+2", ... (bars after the last date) with a blank Close.
#ifndef ORVA_TOOLS_ORVA_CHART_CSV_OUTPUT_H
#define ORVA_TOOLS_ORVA_CHART_CSV_OUTPUT_H

#include <string>

#include "tools/orva-chart/forecast_result.h"

namespace chart_host {

// Numbers with nine significant digits, which read back as the same float.
std::string csv_text(const ForecastResult& result);

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_CSV_OUTPUT_H
