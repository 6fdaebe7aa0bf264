// orvactl forecast: the forecast and variances of one column of a price file, as CSV.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/common/name_choice.h"
#include "tools/orvactl/command.h"
#include "tools/orvactl/link_library.h"
#include "tools/orvactl/options.h"
#include "tools/orvactl/price_csv.h"
#include "tools/orvactl/solver_list.h"

namespace orvactl {
namespace {

constexpr const char* kName = "forecast";

// The shortest text that reads back as the same double; empty for a position without a value.
std::string cell(double v) {
  // The result arrays start out as infinity, so a position that was never written ends up as an
  // empty cell.
  if (!std::isfinite(v)) return "";
  char text[32];
  // The shortest form of a double needs at most 24 characters, so the buffer suffices. to_chars
  // writes no terminator, hence the explicit end.
  const auto done = std::to_chars(text, text + sizeof text, v);
  return std::string(text, done.ptr);
}

bool parse_horizon(const std::string& text, int* horizon) {
  // Without this test an empty text would pass as 0, because strtol would stop right at the
  // terminator.
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || value < 0 || value > INT_MAX) return false;
  *horizon = static_cast<int>(value);
  return true;
}

}  // namespace

int run_forecast(const Invocation& invocation) {
  Options options;
  std::string error;
  if (!parse_options(invocation.args, {"solver", "column", "horizon"}, {"fitted"}, &options,
                     &error))
    return usage_error(kName, error);
  if (!options.values.count("solver")) return usage_error(kName, "--solver NAME is required");
  if (options.positional.size() != 1)
    return usage_error(
        kName, options.positional.empty() ? "no price file given" : "give exactly one price file");
  std::string solver = options.values["solver"];
  const std::string column = options.values.count("column") ? options.values["column"] : "Close";
  int horizon = -1;
  if (options.values.count("horizon") && !parse_horizon(options.values["horizon"], &horizon))
    return usage_error(kName, "--horizon needs a whole number of steps, 0 or more");

  std::vector<double> values;
  if (!read_price_column(options.positional[0], column, &values, &error)) return failure(error);
  if (values.size() > static_cast<size_t>(INT_MAX / 2))
    return failure(options.positional[0] + ": too many rows");
  const int n = static_cast<int>(values.size());

  const OrvaLink* link = load_orvalink(invocation.address, &error);
  if (!link) return failure(error);
  std::vector<std::string> names;
  if (!solver_names(*link, &names, &error)) return failure(error);
  const long at = orva_tools::choose_name(names, solver);
  if (at == orva_tools::kAmbiguousName)
    return failure("'" + solver +
                   "' names several solvers in different letter cases; give it exactly");
  if (at < 0)
    return failure("the server has no solver '" + solver + "' ('orvactl solvers' lists them)");
  solver = names[static_cast<size_t>(at)];

  const char* s = solver.c_str();
  const int longest = link->max_forecast_len(s);
  const int shortest = link->min_forecast_len(s);
  if (horizon < 0) horizon = longest > 0 ? std::max(1, shortest) : 0;
  if (longest > 0 && (horizon < shortest || horizon > longest))
    return failure("'" + solver + "' forecasts " + std::to_string(shortest) + " to " +
                   std::to_string(longest) + " steps, not " + std::to_string(horizon));
  const int min_len = link->min_input_len(s);
  const int max_len = link->max_input_len(s);
  if (n < min_len || (max_len > 0 && n > max_len))
    return failure("'" + solver + "' takes " + std::to_string(min_len) + " to " +
                   std::to_string(max_len) + " values; the " + column + " column of " +
                   options.positional[0] + " has " + std::to_string(n));

  const size_t span = static_cast<size_t>(n) + static_cast<size_t>(horizon);
  std::vector<double> forecast(span, HUGE_VAL), variance(span, HUGE_VAL);
  const int result =
      link->calculate_forecasts(s, 1, n, values.data(), 1, horizon, forecast.data(),
                                variance.data(), nullptr, nullptr, 0, nullptr, 0, nullptr);
  if (result == 0) return failure("'" + solver + "' could not forecast this series");
  if (result != 1)
    return failure("the forecast exchange with the server at " +
                   std::string(link->server_address()) + " failed (status " +
                   std::to_string(result) + ")");

  std::printf("step,forecast,variance\n");
  const bool fitted = options.flags.count("fitted") || horizon == 0;
  for (size_t i = fitted ? 0 : static_cast<size_t>(n); i < span; ++i) {
    const long step = static_cast<long>(i) - (n - 1);
    std::printf("%ld,%s,%s\n", step, cell(forecast[i]).c_str(), cell(variance[i]).c_str());
  }
  return std::fflush(stdout) == 0 ? kExitOk : failure("cannot write the forecast");
}

}  // namespace orvactl
