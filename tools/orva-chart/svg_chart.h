// The result as an SVG chart: the close line, the forecast (or backtest) line over its valid
// range, and the valid range itself as a shaded band with its dates.
#ifndef ORVA_TOOLS_ORVA_CHART_SVG_CHART_H
#define ORVA_TOOLS_ORVA_CHART_SVG_CHART_H

#include <string>

#include "forecast_result.h"

namespace orva_chart {

// A complete SVG document. Its parts carry the classes "close", "forecast" and "valid-range".
std::string svg_chart(const ForecastResult& result);

}  // namespace orva_chart

#endif  // ORVA_TOOLS_ORVA_CHART_SVG_CHART_H
