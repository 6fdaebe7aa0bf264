/*
 * Turns the command-line arguments into an Options value, or into a reason why they make no sense,
 * and holds the help text that describes them. parse_options works in two stages: a loop sorts the
 * arguments into option values, flags and file names, then the checks after it pick the mode and
 * test which options go together. takes_value tells the loop which options own a value, whether
 * written as --option=value or as two arguments. *out is written at the very end, so a refused
 * command line leaves the caller's Options as they were.
 */
#include "tools/orva-chart/options.h"

namespace chart_host {

namespace {

// Both ways of writing a value rely on this list. A new option with a value must be added here as
// well as to the chain of comparisons below, or its value would be refused after an equals sign
// and taken for a file name after a space.
bool takes_value(const std::string& option) {
  return option == "--solver" || option == "--csv" || option == "--svg" || option == "--report";
}

}  // namespace

bool parse_options(const std::vector<std::string>& args, Options* out, std::string* error) {
  Options o;
  bool list = false, help = false;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    bool has_value = false;
    // The split is at the first equals sign, and just for arguments that begin with two hyphens.
    // So --csv=a=b.csv gives the value a=b.csv, while a price file called a=b.csv is left whole.
    const size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {  // --option=value
      value = arg.substr(equals + 1);
      arg.erase(equals);
      has_value = true;
      if (!takes_value(arg)) {
        *error = "option " + arg + " takes no value";
        return false;
      }
    } else if (takes_value(arg)) {  // --option value
      if (i + 1 >= args.size()) {
        *error = "option " + arg + " needs a value";
        return false;
      }
      // Takes the next argument whatever it looks like, which is what lets --csv - work, and steps
      // i past it so that the loop does not read it again as a file name.
      value = args[++i];
      has_value = true;
    }
    // An empty string in Options means that the option was not given, so an empty value has to be
    // refused here.
    if (has_value && value.empty()) {
      *error = "option " + arg + " needs a value";
      return false;
    }
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--walk-forward") {
      o.walk_forward = true;
    } else if (arg == "--solver") {
      o.solver = value;
    } else if (arg == "--csv") {
      o.csv_path = value;
    } else if (arg == "--svg") {
      o.svg_path = value;
    } else if (arg == "--report") {
      o.report_path = value;
    } else if (arg == "--") {
      // Everything after -- is a file name, even one that starts with a hyphen, such as -old.csv.
      files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else {
      files.push_back(arg);
    }
  }
  // Help wins over the other modes and skips the checks below, but an unknown option before it or
  // after it has already failed in the loop.
  if (help) {
    o.mode = Mode::kHelp;
  } else if (list) {
    if (!files.empty() || o.walk_forward || !o.solver.empty() || !o.csv_path.empty() ||
        !o.svg_path.empty() || !o.report_path.empty()) {
      *error = "--list takes no other arguments";
      return false;
    }
    o.mode = Mode::kList;
  } else {
    if (files.size() != 1) {
      *error = files.empty() ? "no price file given" : "more than one price file given";
      return false;
    }
    if (o.solver.empty()) {
      *error = "no solver given (--solver KEYWORD; orva-chart --list shows the keywords)";
      return false;
    }
    // run relies on this check: it writes the report whenever a report path is set, without
    // looking at the mode again.
    if (!o.report_path.empty() && !o.walk_forward) {
      *error = "--report is the error of a backtest: it needs --walk-forward";
      return false;
    }
    o.prices_path = files[0];
  }
  *out = o;
  return true;
}

const char* help_text() {
  // The raw string ends at the first closing parenthesis directly followed by a double quote, so
  // the text must not contain that pair. Being a literal it lives as long as the program, and
  // callers must not free it. It repeats the rules of parse_options by hand, so a change there
  // needs one here.
  return R"(Usage:
  orva-chart --list
  orva-chart [--walk-forward [--report REPORT.csv]] --solver KEYWORD [--csv OUT.csv]
             [--svg OUT.svg] PRICES.csv
  orva-chart --help

Runs the OrvaChart plug-in (liborvachart.so) on a price file the way a charting program runs
it: loads the plug-in, registers its functions, fills the chart records from the file, calls
one of its forecast indicators and writes the result.

  --list           show what the plug-in registers: its description, its two functions, their
                   argument and the custom strings (solver keywords) with their identifiers.
  --solver KEYWORD the solver, by the keyword that --list shows (its name without spaces and
                   hyphens, for example ExponentialSmoothing; spaces and hyphens in KEYWORD are
                   ignored, so "Exponential Smoothing" works too; any letter case).
  --walk-forward   run the walk-forward backtest (OrvaEngineEx) instead of the forecast
                   (OrvaEngine): from the middle of the data on, one calculation per bar on the
                   bars before it only. This makes one server exchange per bar and takes a
                   while; on a terminal the elapsed time is shown meanwhile.
  --csv OUT.csv    write the result as CSV with the columns Date, Close, Forecast; a row's
                   Forecast is the forecast for that row's bar (blank where there is none),
                   and the forecasts beyond the data follow as rows "+1", "+2", ... with a
                   blank Close. "-" is standard output. Without --csv and --svg the CSV goes
                   to standard output.
  --svg OUT.svg    write a chart of the close and the forecast, each forecast at the bar it
                   forecasts, the one beyond the data with its 95% interval where the solver
                   gives variances, and the valid range shaded.
  --report REPORT.csv
                   with --walk-forward: write the backtest's error (below) as CSV, one row
                   under the header Security, Solver, First, Last, Bars, MAE, RMSE, MAPE,
                   sMAPE, MASE, Called, HitRate.
  -h, --help       show this text.

The forecast (OrvaEngine) puts at each bar the solver's output F bars later, F being the
solver's minimum forecast length: bar j carries the forecast made at bar j for bar j + F, the
last bar the forecast beyond the data. orva-chart writes and draws each of them at bar j + F,
the bar it forecasts. The backtest puts at each bar the forecast of a calculation that did not
see that bar: the bar it forecasts already.

After a backtest, orva-chart prints its error over the valid range (and the chart shows it in
its margin), over the bars of that range that follow another bar: MAE and RMSE (in price units),
MAPE and sMAPE (in %), MASE (the MAE over that of the naive forecast, the close of the bar
before, on the same bars: below 1 is better than naive), the share of the bars on which the
forecast called a direction (a forecast equal to the close before calls none), and the hit rate
among those calls.

PRICES.csv, read as orvactl reads it: a header naming Date, Open, High, Low, Close and Volume,
and optionally open interest (Open Interest, OpenInt or OI), in any order and letter case, none
of them twice; other columns are ignored. Fields are separated by commas (or semicolons or tabs) and may be quoted. Dates are
YYYY-MM-DD, YYYY/MM/DD, YYYYMMDD or MM/DD/YYYY, optionally with a time (HH:MM[:SS]); rows may
run oldest or newest first. The solver receives the close first, then open, high, low, volume
and open interest, as many as it accepts.

The plug-in is found next to this program, in ../lib (the build tree and the installed layout).
It works through OrvaLink and the Orva server on localhost:18041; when no server answers,
loading the plug-in starts the server registered for this user (it registers itself when it
runs) and waits one second. Without a server the plug-in offers no solvers.

Exit status: 0 success; 1 the plug-in failed (its error text is shown), the price file is
malformed (the message names the line), the keyword is not offered, or an output cannot be
written; 2 a usage error.
)";
}

}  // namespace chart_host
