/*
 * Asks the library beside the plug-in how far ahead a solver forecasts and how uncertain its
 * forecasts beyond the data are. Link opens that library and closes it at the end of its scope,
 * function() fetches entry points with their declared types, and solver_outlook finds the solver
 * by keyword and runs one calculation on the prices. The entry points must not be used after the
 * Link is gone.
 */
#include "tools/orva-chart/solver_outlook.h"

#include <algorithm>
#include <cmath>

#include "platform/dynamic_library.h"
#include "solver/nx_solver.h"

namespace chart_host {
namespace {

constexpr char kLinkFile[] = ORVA_CHART_LINK_FILE;

// Solver names may hold spaces and hyphens, keywords do not. Letter case is kept, so the caller
// has to pass the plug-in's exact spelling.
std::string keyword_of(const std::string& name) {
  std::string out;
  for (char c : name)
    if (c != ' ' && c != '-') out += c;
  return out;
}

template <typename Fn>
Fn function(void* library, const char* name) {
  return reinterpret_cast<Fn>(orva::library_function(library, name));
}

// OrvaLink beside the plug-in: the same library that the plug-in's load has loaded already.
struct Link {
  explicit Link(const std::string& plugin_path) {
    const std::size_t slash = plugin_path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "." : plugin_path.substr(0, slash);
    library = orva::library_open((folder + "/" + kLinkFile).c_str(), nullptr);
  }
  ~Link() {
    if (library) orva::library_close(library);
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  void* library = nullptr;
};

}  // namespace

bool solver_outlook(const std::string& plugin_path, const std::string& keyword,
                    const PriceSeries& prices, SolverOutlook* out) {
  const Link link(plugin_path);
  if (!link.library) return false;
  const auto count = function<decltype(&::NXNumSolvers)>(link.library, "NXNumSolvers");
  const auto name_of = function<decltype(&::NXGetSolverName)>(link.library, "NXGetSolverName");
  const auto min_forecast_len =
      function<decltype(&::NXSolverMinForecastLen)>(link.library, "NXSolverMinForecastLen");
  const auto max_inputs =
      function<decltype(&::NXSolverMaxNumInputs)>(link.library, "NXSolverMaxNumInputs");
  const auto calculate =
      function<decltype(&::NXSolverCalculateForecasts)>(link.library, "NXSolverCalculateForecasts");
  if (!count || !name_of || !min_forecast_len || !max_inputs || !calculate) return false;

  std::string solver;
  const int n = count();
  for (int i = 0; i < n && solver.empty(); ++i) {
    char name[100] = {};
    if (name_of(i, name, sizeof name) == 1 && keyword_of(name) == keyword) solver = name;
  }
  if (solver.empty()) return false;
  SolverOutlook outlook;
  outlook.forecast_len = min_forecast_len(solver.c_str());
  // The length sizes the buffers below, so a negative or absurdly large answer is turned away
  // first.
  if (outlook.forecast_len < 0 || outlook.forecast_len > 10000) return false;

  // The series that the plug-in sends, in its order, as many as the solver takes.
  const std::vector<float>* series[] = {&prices.close, &prices.open,   &prices.high,
                                        &prices.low,   &prices.volume, &prices.open_interest};
  const std::size_t offered = prices.has_open_interest ? 6 : 5;
  const int limit = max_inputs(solver.c_str());
  // A limit below 1 is caught before the conversion to an unsigned type, where a negative number
  // would become huge. Without open interest and with a limit of 3 the inputs are Close, Open and
  // High.
  const std::size_t inputs = limit < 1 ? 0 : std::min<std::size_t>(offered, limit);
  const std::size_t len = prices.size();
  const std::size_t span = len + static_cast<std::size_t>(outlook.forecast_len);
  if (inputs > 0 && outlook.forecast_len > 0) {
    std::vector<double> matrix;
    std::string names;
    const char* labels[] = {"Close", "Open", "High", "Low", "Volume", "OI"};
    for (std::size_t s = 0; s < inputs; ++s) {
      // The series follow one another whole: with 100 bars, bar i of series s lies at s * 100 + i.
      matrix.insert(matrix.end(), series[s]->begin(), series[s]->end());
      names += (s ? "\n" : "") + std::string(labels[s]);
    }
    // The results cover the data and the bars beyond: 100 bars and a forecast length of 3 give 103
    // entries, of which 100 to 102 lie beyond the data.
    std::vector<double> forecast(span, HUGE_VAL), variance(span, HUGE_VAL);
    std::vector<char> names_text(names.begin(), names.end());
    names_text.push_back('\0');
    if (calculate(solver.c_str(), static_cast<int>(inputs), static_cast<int>(len), matrix.data(), 1,
                  outlook.forecast_len, forecast.data(), variance.data(), nullptr,
                  names_text.data(), 0, nullptr, 0, nullptr) == 1) {
      outlook.variances.assign(variance.begin() + static_cast<long>(len), variance.end());
      for (double v : outlook.variances)
        if (!std::isfinite(v) || v < 0) outlook.variances.clear();
    }
  }
  *out = std::move(outlook);
  // A calculation that fails still returns true here, with the forecast length set and no
  // variances.
  return true;
}

}  // namespace chart_host
