// What a picture needs of the solver beyond the plug-in's indicator line: how many bars ahead
// its values stand, and the error variances of its forecasts beyond the data. Asked of OrvaLink,
// the library that the plug-in has loaded, with the inputs that the plug-in sends.
#ifndef ORVA_TOOLS_ORVA_CHART_SOLVER_OUTLOOK_H
#define ORVA_TOOLS_ORVA_CHART_SOLVER_OUTLOOK_H

#include <string>
#include <vector>

#include "tools/orva-chart/price_file.h"

namespace chart_host {

struct SolverOutlook {
  int forecast_len = 0;           // the forecast length the plug-in uses (the solver's minimum)
  std::vector<double> variances;  // of the forecasts beyond the data; empty when not known
};

// The outlook of the solver whose keyword is `keyword`, for the plug-in at `plugin_path` (already
// loaded) on `prices`. False, leaving *out alone, when OrvaLink or the solver cannot be asked.
bool solver_outlook(const std::string& plugin_path, const std::string& keyword,
                    const PriceSeries& prices, SolverOutlook* out);

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_SOLVER_OUTLOOK_H
