/*
 * Each name fetched by index becomes the key of the limit query that decides whether it is listed.
 */
#include "chart/solver_names.h"

#include <cstring>

namespace orva::chart {

std::vector<std::string> fetch_solver_names(CountFn count, NameFn name,
                                            ForecastLenFn max_forecast_len) {
  std::vector<std::string> names;
  const int n = count();
  for (int index = 0; index < n; ++index) {
    char buffer[kSolverNameSize];
    std::memset(buffer, 0, sizeof buffer);
    if (name(index, buffer, kSolverNameSize) != 1) continue;
    // A name that fills all 100 bytes may arrive unterminated, and both uses below read up to the
    // terminator.
    buffer[kSolverNameSize - 1] = '\0';
    if (max_forecast_len(buffer) < 0) continue;
    names.emplace_back(buffer);
  }
  return names;
}

}  // namespace orva::chart
