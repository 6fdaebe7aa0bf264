// orva-chart: runs the OrvaChart plug-in on a price file as a charting program would, for people
// without one. See help_text() for the command line.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/name_choice.h"
#include "tools/orva-chart/backtest_report.h"
#include "tools/orva-chart/chart_records.h"
#include "tools/orva-chart/csv_output.h"
#include "tools/orva-chart/forecast_result.h"
#include "tools/orva-chart/options.h"
#include "tools/orva-chart/plugin.h"
#include "tools/orva-chart/price_file.h"
#include "tools/orva-chart/progress_line.h"
#include "tools/orva-chart/solver_outlook.h"
#include "tools/orva-chart/svg_chart.h"

namespace chart_host {
namespace {

constexpr int kExitFailure = 1;
// A command line that parse_options refuses exits 2; other failures go through failure() and exit
// 1, so a script can tell a mistyped option from a failed run.
constexpr int kExitUsage = 2;

int failure(const std::string& message) {
  std::fprintf(stderr, "orva-chart: %s\n", message.c_str());
  return kExitFailure;
}

const char* type_name(int type) {
  switch (type) {
    case kMsxDataArrayArg:
      return "data array";
    case kMsxNumericArg:
      return "numeric";
    case kMsxStringArg:
      return "string";
    case kMsxCustomArg:
      return "custom";
    default:
      return "unknown type";
  }
}

// Order matters: registration calls into the library that load has opened, and && stops at the
// first step that fails, with its reason in *error. *path is set even when loading fails; run
// needs it later to find the library beside the plug-in.
bool load_plugin(Plugin* plugin, Registration* registration, std::string* path,
                 std::string* error) {
  *path = find_plugin();
  if (path->empty()) {
    *error = "cannot find liborvachart.so next to this program (in ../lib)";
    return false;
  }
  return plugin->load(*path, error) && plugin->register_functions(registration, error);
}

int list_plugin() {
  Plugin plugin;
  Registration r;
  std::string path, error;
  if (!load_plugin(&plugin, &r, &path, &error)) return failure(error);
  std::printf("Plug-in:   %s\n", path.c_str());
  std::printf("Copyright: %s\n", r.copyright.c_str());
  std::printf("Interface version %d, %zu functions\n", r.version, r.functions.size());
  for (size_t f = 0; f < r.functions.size(); ++f) {
    const FunctionInfo& fn = r.functions[f];
    std::printf("\nFunction %zu: %s  \"%s\", %zu argument%s\n", f, fn.name.c_str(),
                fn.description.c_str(), fn.args.size(), fn.args.size() == 1 ? "" : "s");
    for (size_t a = 0; a < fn.args.size(); ++a) {
      const ArgumentInfo& arg = fn.args[a];
      std::printf("  Argument %zu: \"%s\" (%s", a, arg.name.c_str(), type_name(arg.type));
      if (arg.type == kMsxCustomArg) std::printf(", %zu custom strings", arg.strings.size());
      std::printf(")\n");
      if (arg.type == kMsxCustomArg && arg.strings.empty())
        std::printf("    (none: no server answered when the plug-in was loaded)\n");
      for (const CustomString& s : arg.strings) std::printf("    %4d  %s\n", s.id, s.text.c_str());
    }
  }
  return 0;
}

// The keyword as the plug-in spells keywords: without spaces and hyphens.
std::string keyword_of(const std::string& text) {
  // Letter case is kept here; matching without regard to it is left to choose_name in run.
  // "Moving-Average Trend" becomes "MovingAverageTrend".
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '-') out += c;
  return out;
}

// The security's name: the file name without folder and extension.
std::string security_of(const std::string& path) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  // Just the last extension goes: data/gold.daily.csv gives gold.daily. A dot in front is no
  // extension, so .prices stays whole instead of becoming empty.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

bool write_file(const std::string& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing comes before the test because buffered text may be written out only now; a full disk
  // would otherwise go unnoticed.
  out.close();
  if (!out) {
    *error = "cannot write " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

int run(const Options& o) {
  PriceSeries prices;
  std::string error;
  // Prices are read before the plug-in is loaded, so a malformed file fails at once, without the
  // load hooks that may start a server and wait for it.
  if (!read_price_file(o.prices_path, &prices, &error)) return failure(error);

  // Stays in scope to the end of run, because the indicator pointer and the calls made through it
  // need the library loaded.
  Plugin plugin;
  Registration r;
  std::string path;
  if (!load_plugin(&plugin, &r, &path, &error)) return failure(error);

  const std::string function_name = o.walk_forward ? "OrvaEngineEx" : "OrvaEngine";
  const FunctionInfo* function = nullptr;
  for (const FunctionInfo& f : r.functions)
    if (f.name == function_name) function = &f;
  MSXIndicatorFn indicator = plugin.indicator(function_name);
  if (!function || !indicator || function->args.empty() || function->args[0].type != kMsxCustomArg)
    return failure("the plug-in does not offer " + function_name + " with a custom argument");

  std::string keyword = keyword_of(o.solver);
  const std::vector<CustomString>& strings = function->args[0].strings;
  std::vector<std::string> keywords;
  for (const CustomString& s : strings) keywords.push_back(s.text);
  const long at = orva_tools::choose_name(keywords, keyword);
  // Ambiguity is settled before the result serves as an index, and it gets a message of its own,
  // as the user can cure it by typing the exact letter case.
  if (at == orva_tools::kAmbiguousName)
    return failure("the keyword \"" + keyword +
                   "\" names several solvers in different letter cases; give it exactly");
  const CustomString* chosen = at >= 0 ? &strings[static_cast<size_t>(at)] : nullptr;
  // From here on the plug-in's own spelling is used: solver_outlook compares keywords letter by
  // letter, so exponentialsmoothing as typed would not match ExponentialSmoothing there.
  if (chosen) keyword = chosen->text;
  if (!chosen) {
    std::string offered;
    for (const CustomString& s : function->args[0].strings)
      offered += (offered.empty() ? "" : ", ") + s.text;
    return failure("no solver has the keyword \"" + keyword + "\"; the plug-in offers " +
                   (offered.empty() ? "none (is the server running?)" : offered));
  }

  ChartRecords records(prices, security_of(o.prices_path), chosen->id);
  MsxResult status;
  if (o.walk_forward) {
    // The block ends the progress line's life as soon as the call returns, so its closing text is
    // written before the messages below.
    ProgressLine progress("orva-chart: walk-forward backtest of " + keyword + " on " +
                          std::to_string(prices.size()) + " bars");
    status = records.call(indicator);
  } else {
    status = records.call(indicator);
  }
  if (status != kMsxSuccess) {
    const std::string text = records.error_text();
    return failure(text.empty() ? function_name + " failed without an error text" : text);
  }

  ForecastResult result;
  // The result borrows the prices instead of copying them, so prices must outlive it; both live
  // until run returns.
  result.prices = &prices;
  const MSXDataInfoRec& info = records.result();
  result.forecast.assign(info.values, info.values + prices.size());
  result.first = info.first_valid;
  result.last = info.last_valid;
  result.security = security_of(o.prices_path);
  result.solver = keyword;
  result.walk_forward = o.walk_forward;
  // The plain pass puts at each bar the forecast for the bar the forecast length later.
  SolverOutlook outlook;
  // The lead moves a value to the bar it forecasts: with a forecast length of 3 the value stored
  // at bar 10 belongs to bar 13. A backtest value stands at its own bar already, so a walk-forward
  // run sets neither lead nor variances.
  if (!o.walk_forward && solver_outlook(path, keyword, prices, &outlook)) {
    result.lead = outlook.forecast_len;
    result.beyond_variance = outlook.variances;
  } else if (!o.walk_forward) {
    result.lead = 1;  // what every predictor of the solver library uses
  }

  // CSV goes to standard output for --csv - and when neither --csv nor --svg is given. So --svg
  // alone prints no CSV, while --report alone does not stop it.
  const bool csv_to_stdout = o.csv_path == "-" || (o.csv_path.empty() && o.svg_path.empty());
  if (csv_to_stdout) std::fputs(csv_text(result).c_str(), stdout);
  if (!o.csv_path.empty() && o.csv_path != "-" && !write_file(o.csv_path, csv_text(result), &error))
    return failure(error);
  if (!o.svg_path.empty() && !write_file(o.svg_path, svg_chart(result), &error))
    return failure(error);
  const bool any_valid = result.last >= result.first;
  const BacktestReport backtest = backtest_report(result);
  if (!o.report_path.empty() && !write_file(o.report_path, report_csv(result, backtest), &error))
    return failure(error);

  // With CSV on standard output the summary moves to standard error, so that a pipe or a
  // redirected file receives nothing but CSV.
  FILE* report = csv_to_stdout ? stderr : stdout;
  // Both ends count: first 10 and last 99 make 90 valid bars. An empty range has last below first
  // and prints 0.
  std::fprintf(report, "%s %s of %s: %d of %zu bars valid", keyword.c_str(),
               o.walk_forward ? "walk-forward backtest" : "forecast", result.security.c_str(),
               result.last >= result.first ? result.last - result.first + 1 : 0, prices.size());
  if (result.last >= result.first)
    std::fprintf(report, " (%s to %s)",
                 date_text(prices.dates[static_cast<size_t>(result.first)], 0).c_str(),
                 date_text(prices.dates[static_cast<size_t>(result.last)], 0).c_str());
  std::fprintf(report, "\n");
  if (o.walk_forward && any_valid)
    std::fprintf(report, "Error over %d bars: %s\n", backtest.bars, report_line(backtest).c_str());
  if (!o.csv_path.empty() && o.csv_path != "-")
    std::fprintf(report, "CSV:   %s\n", o.csv_path.c_str());
  if (!o.svg_path.empty()) std::fprintf(report, "Chart: %s\n", o.svg_path.c_str());
  if (!o.report_path.empty()) std::fprintf(report, "Report: %s\n", o.report_path.c_str());
  return 0;
}

}  // namespace
}  // namespace chart_host

namespace chart_host {
namespace {

int run_command_line(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parse_options(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "orva-chart: %s\nTry 'orva-chart --help'.\n", error.c_str());
    return kExitUsage;
  }
  switch (options.mode) {
    case Mode::kHelp:
      std::fputs(help_text(), stdout);
      return 0;
    case Mode::kList:
      return list_plugin();
    case Mode::kRun:
      break;
  }
  return run(options);
}

}  // namespace
}  // namespace chart_host

// No input ends the program without its message: whatever escapes is reported and exits 1.
int main(int argc, char** argv) {
  // Catching here also makes the stack unwind, so the destructors, the progress line's and the
  // plug-in's among them, run before the message is printed.
  try {
    return chart_host::run_command_line(argc, argv);
  } catch (const std::exception& e) {
    return chart_host::failure(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return chart_host::failure("unexpected failure");
  }
}
