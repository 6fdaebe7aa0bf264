// The result as an SVG chart: the close line, the forecast (or backtest) line over its valid
// range, and the valid range itself as a shaded band with its dates.
#ifndef ORVA_TOOLS_ORVA_CHART_SVG_CHART_H
#define ORVA_TOOLS_ORVA_CHART_SVG_CHART_H

#include <string>

#include "tools/orva-chart/forecast_result.h"

namespace chart_host {

// A complete SVG document. Its parts carry the classes "close", "forecast" and "valid-range".
std::string svg_chart(const ForecastResult& result);

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_SVG_CHART_H
