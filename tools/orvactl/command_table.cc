// The one table of subcommands. A new command is one entry here and one source file that defines
// its run function.
#include "tools/orvactl/command.h"
#include "tools/orvactl/tray_command.h"

namespace orvactl {

// These four are declared here and defined in their commands' own source files. Each must keep the
// signature of Command::run to fit the table, and a declaration without its definition shows up
// only when linking. run_tray and its texts come from tray_command.h instead.
int run_status(const Invocation& invocation);
int run_solvers(const Invocation& invocation);
int run_forecast(const Invocation& invocation);
int run_stop(const Invocation& invocation);

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"status", "", "tell whether a server answers, and at which address",
       "Never starts a server. Exit code 0 when one answers, 1 when none does.\n", run_status},
      {"solvers", "", "list the server's solvers with their kinds and limits",
       "Starts the registered server when none answers.\n"
       "Kinds: predictor (forecasts ahead), filter (smooths the input), target (fits known\n"
       "outputs). Limits are given as MIN..MAX.\n",
       run_solvers},
      {"forecast", "--solver NAME [--column Close] [--horizon H] [--fitted] FILE.csv",
       "forecast one column of a price file; CSV on standard output",
       "FILE.csv is a price file as orva-chart reads it: a header row naming its columns (any\n"
       "letter case, any order, none twice), a Date column that orders the rows (oldest or\n"
       "newest first), and a number per row in the chosen column. Starts the registered\n"
       "server when none answers.\n"
       "\n"
       "  --solver NAME    a solver as 'orvactl solvers' lists it, in any letter case\n"
       "  --column NAME    the column to forecast (default Close)\n"
       "  --horizon H      forecast steps (default: the solver's shortest, at least 1; 0 for\n"
       "                   filters and targets)\n"
       "  --fitted         also print the solver's values for the input rows\n"
       "\n"
       "Output: the header 'step,forecast,variance', then one row per step. Steps 1..H are the\n"
       "forecast; with --fitted (and always for a solver with no forecast steps) the input rows\n"
       "come first as steps -(N-1)..0, 0 being the last row of the file. A position the solver\n"
       "left without a value has an empty cell.\n",
       run_forecast},
      {"stop", "", "ask the server to stop (the \"Server-Stop\" operation)",
       "Never starts a server. Exit code 1 when none answers.\n", run_stop},
      {"tray", kTraySynopsis, kTraySummary, kTrayHelp, run_tray},
  };
  return table;
}

}  // namespace orvactl
