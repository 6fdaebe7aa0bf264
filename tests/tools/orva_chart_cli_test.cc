// orva-chart from the outside: its exit codes, messages and outputs, against the real server
// with the scripted fake solver library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A newline at the end of the text adds no empty last line: "a\nb\n" gives two entries. The row
// counts expected below depend on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Limits: MAXFC MINFC MININ MAXIN MINNI MAXNI MINNO MAXNO BUFLEN PARAMLEN.
const char kScript[] =
    "solver Four 1 1 1 1000 1 7 1 1 0 0\n"
    "solver Holt-Winters 1 1 1 1000 1 1 1 1 0 0\n"
    "solver Short 1 1 200 1000 1 7 1 1 0 0\n"
    "output 1.5\n";

// Each test gets a fresh UserEnv and runs the program against it. The server is started only by
// the tests that call start_server, so the others also show what works without one.
class OrvaChartTest : public ::testing::Test {
 protected:
  // A run that hangs yields -1 and one ended by a signal yields -2, so comparing exit_code with 0,
  // 1 or 2 also catches hangs and crashes.
  ProgramRun orva_chart(const std::vector<std::string>& args) {
    return run_program(build_path("bin/orva-chart"), args, env_.environment());
  }
  std::string file(const std::string& name, const std::string& text) {
    write_file(env_.root().file(name), text);
    return env_.root().file(name);
  }
  // The fake library has to be set up first, because the Server constructor takes its copy of the
  // environment from env_ as it starts the child.
  void start_server() {
    env_.use_fake_core(kScript);
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening());
  }
  // A 20-row price file, newest first, columns in an unusual order, with open interest: close
  // of day d is 100 + d, open 200 + d, high 300 + d, low 400 + d, volume 500 + d, OI 600 + d.
  std::string shuffled_prices() {
    // Each column has its own hundred, so a mixed-up column shows in the solver's input. Day 20
    // becomes "120,2016-03-20,520,220,620,320,420".
    std::string text = "close,DATE,volume,Open,OI,high,low\n";
    for (int d = 20; d >= 1; --d) {
      char row[160];
      std::snprintf(row, sizeof row, "%d,2016-03-%02d,%d,%d,%d,%d,%d\n", 100 + d, d, 500 + d,
                    200 + d, 600 + d, 300 + d, 400 + d);
      text += row;
    }
    return file("prices.csv", text);
  }

  // Declared before server_ and so destroyed after it: the folders must outlive the server object
  // that was started with them.
  UserEnv env_;
  std::unique_ptr<Server> server_;
};

TEST_F(OrvaChartTest, HelpExplainsTheCommandLine) {
  const ProgramRun run = orva_chart({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* part :
       {"orva-chart --list", "--walk-forward", "--solver KEYWORD", "--csv OUT.csv", "--svg OUT.svg",
        "Date, Open, High, Low, Close and Volume", "Exit status", "localhost:18041"})
    EXPECT_TRUE(has(run.out, part)) << part;
  EXPECT_EQ(orva_chart({"-h"}).out, run.out);
}

TEST_F(OrvaChartTest, UsageErrorsExitWithTwoAndSayWhat) {
  // A header without rows would end a run with exit code 1 if it were read. Expecting 2 for every
  // case therefore also shows that the command line is checked before the price file.
  const std::string prices = file("p.csv", "Date,Open,High,Low,Close,Volume\n");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "no price file given"},
      {{"--solver", "Naive"}, "no price file given"},
      {{prices}, "no solver given"},
      {{"--solver", "Naive", prices, prices}, "more than one price file given"},
      {{"--solver"}, "option --solver needs a value"},
      {{"--solver=", prices}, "option --solver needs a value"},
      {{"--solver", "Naive", "--csv"}, "option --csv needs a value"},
      {{"--bogus", prices}, "unknown option --bogus"},
      {{"--walk-forward=yes", "--solver", "Naive", prices}, "option --walk-forward takes no value"},
      {{"--list", prices}, "--list takes no other arguments"},
      {{"--list", "--solver", "Naive"}, "--list takes no other arguments"},
      {{"--list", "--report", "r.csv"}, "--list takes no other arguments"},
      {{"--solver", "Naive", "--report", "r.csv", prices}, "--report is the error of a backtest"},
  };
  for (const auto& c : cases) {
    std::string line;
    // The arguments are joined only to name the failing case in the test's output.
    for (const auto& a : c.args) line += " " + a;
    const ProgramRun run = orva_chart(c.args);
    EXPECT_EQ(run.exit_code, 2) << line;
    EXPECT_TRUE(has(run.err, std::string("orva-chart: ") + c.message)) << line << "\n" << run.err;
    EXPECT_TRUE(has(run.err, "Try 'orva-chart --help'.")) << line;
    EXPECT_EQ(run.out, "") << line;
  }
}

TEST_F(OrvaChartTest, MalformedPriceFilesNameTheLine) {
  const std::string head = "Date,Open,High,Low,Close,Volume\n";
  const struct {
    const char* name;
    std::string text;
    const char* message;  // after "<path>:"
  } cases[] = {
      {"missing-column.csv", "Date,Open,High,Low,Close\n2016-01-04,1,2,0.5,1.5\n",
       "1: the header has no Volume column"},
      {"text.csv", head + "2016-01-04,1,2,0.5,1.5,100\n2016-01-05,1,2,0.5,n/a,100\n",
       "3: \"n/a\" in the Close column is not a number"},
      {"empty.csv", "", "1: the file is empty"},
      {"header-only.csv", head, "2: no price rows after the header"},
      {"binary.csv",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10) +
           "\n\x01\x02",
       "1: the header has no Date column"},
  };
  for (const auto& c : cases) {
    const std::string path = file(c.name, c.text);
    // No server runs in this test, so the complaint about the file has to come before any failure
    // to reach a solver.
    const ProgramRun run = orva_chart({"--solver", "Naive", path});
    EXPECT_EQ(run.exit_code, 1) << c.name << "\n" << run.err;
    EXPECT_TRUE(has(run.err, "orva-chart: " + path + ":" + c.message)) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
  // A path that cannot be read as a file gets a reason without a line number, unlike the cases
  // above.
  const ProgramRun missing = orva_chart({"--solver", "Naive", env_.root().file("none.csv")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(has(missing.err, "none.csv: cannot be read (No such file or directory)"))
      << missing.err;
  const ProgramRun folder = orva_chart({"--solver", "Naive", env_.root().path()});
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_TRUE(has(folder.err, "is a folder, not a price file")) << folder.err;
}

// The keywords keep the script's order, and the solver scripted as "Holt-Winters" is listed as
// "HoltWinters", without its hyphen.
TEST_F(OrvaChartTest, ListShowsWhatThePluginRegisters) {
  start_server();
  const ProgramRun run = orva_chart({"--list"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(has(run.out, "liborvachart.so")) << run.out;
  EXPECT_TRUE(has(run.out, "Interface version 1, 2 functions"));
  EXPECT_TRUE(has(run.out, "Function 0: OrvaEngine  \"Orva Verurav Izidaz\", 1 argument\n"));
  EXPECT_TRUE(has(run.out, "Function 1: OrvaEngineEx  \"Orva Engine Backtest\", 1 argument\n"));
  const std::string strings =
      "  Argument 0: \"Algorithm name\" (custom, 3 custom strings)\n"
      "       0  Four\n"
      "       1  HoltWinters\n"
      "       2  Short\n";
  const size_t first = run.out.find(strings);
  ASSERT_NE(first, std::string::npos) << run.out;
  // Searching again from one character past the first match proves that the argument block is
  // printed twice, once for each function.
  EXPECT_NE(run.out.find(strings, first + 1), std::string::npos) << "both functions";
}

// Without start_server the listing must still succeed: a missing server means zero custom strings,
// not an error.
TEST_F(OrvaChartTest, ListWithoutAServerOffersNoSolver) {
  const ProgramRun run = orva_chart({"--list"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(has(run.out, "(custom, 0 custom strings)\n    (none: no server answered"));
}

TEST_F(OrvaChartTest, ForecastAsCsvAndSvg) {
  start_server();
  const std::string prices = shuffled_prices();
  const std::string csv = env_.root().file("out.csv"), svg = env_.root().file("out.svg");
  // Drops whatever was logged up to here, so that the log read below comes from this run.
  env_.clear_fake_log();
  const ProgramRun run = orva_chart({"--solver", "Four", "--csv", csv, "--svg", svg, prices});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(has(run.out,
                  "Four forecast of prices: 20 of 20 bars valid (2016-03-01 to "
                  "2016-03-20)\n"))
      << run.out;
  EXPECT_TRUE(has(run.out, "Chart: " + svg + "\n"));

  // Each forecast stands at the bar it forecasts: none for the first bar, and the one made at
  // the last bar on a row of its own after the data.
  const std::vector<std::string> rows = lines_of(read_file(csv));
  // 22 lines are the header, 20 bars and the one row beyond the data.
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(rows[0], "Date,Close,Forecast");
  for (int d = 1; d <= 20; ++d) {
    char row[64];
    // Both formats take the same two arguments. Day 1 expects "2016-03-01,101," with an empty
    // forecast, day 2 "2016-03-02,102,1.5".
    std::snprintf(row, sizeof row, d > 1 ? "2016-03-%02d,%d,1.5" : "2016-03-%02d,%d,", d, 100 + d);
    EXPECT_EQ(rows[static_cast<size_t>(d)], row);
  }
  EXPECT_EQ(rows[21], "+1,,1.5");
  // Oldest first, the close first, then open, high, low, volume and open interest.
  std::string inputs;
  // Builds 6 columns of 20 values, "101,...,120,201,...,620", matching ni=6 and len=20 in the
  // logged call. The file lists its rows newest first, so this order appears only if the program
  // has sorted them by date.
  for (int base : {100, 200, 300, 400, 500, 600})
    for (int d = 1; d <= 20; ++d) inputs += (inputs.empty() ? "" : ",") + std::to_string(base + d);
  const std::string log = env_.read_fake_log();
  EXPECT_TRUE(
      has(log, "NXSolverCalculateForecasts \"Four\" ni=6 len=20 no=1 fl=1 in=[" + inputs + "] "))
      << log.substr(0, 600);
  EXPECT_TRUE(has(log, "names=\"Close\nOpen\nHigh\nLow\nVolume\nOI\""));

  const std::string chart = read_file(svg);
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // "starts with" test.
  EXPECT_EQ(chart.rfind("<?xml", 0), 0u);
  EXPECT_TRUE(has(chart, "</svg>\n"));
  for (const char* part :
       {"class=\"close\"", "class=\"forecast\"", "class=\"valid-range\"",
        "class=\"forecast-beyond\"", "class=\"end-of-data\"",
        "Valid from 2016-03-01 to 2016-03-20 (20 of 20 bars); each value drawn at the bar it "
        "forecasts, the last one 1 bar(s) after the data"})
    EXPECT_TRUE(has(chart, part)) << part;
}

TEST_F(OrvaChartTest, WalkForwardLeavesTheFirstHalfBlankAndReportsItsError) {
  start_server();
  const std::string prices = shuffled_prices();
  const std::string svg = env_.root().file("walk.svg"), report = env_.root().file("report.csv");
  // "--csv -" puts the table on standard output, so the summary is expected on standard error. In
  // the forecast test the CSV goes to a file and the summary to standard output.
  const ProgramRun run = orva_chart({"--walk-forward", "--solver", "Four", "--svg", svg, "--csv",
                                     "-", "--report", report, prices});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> rows = lines_of(run.out);
  // The header and 20 bars, with no row beyond the data: the backtest keeps only forecasts that
  // have a close to compare with.
  ASSERT_EQ(rows.size(), 21u) << run.out;
  for (int d = 1; d <= 20; ++d) {
    char row[64];
    // The first ten bars stay blank: day 10 expects "2016-03-10,110,", day 11
    // "2016-03-11,111,1.5".
    std::snprintf(row, sizeof row, d > 10 ? "2016-03-%02d,%d,1.5" : "2016-03-%02d,%d,", d, 100 + d);
    EXPECT_EQ(rows[static_cast<size_t>(d)], row);
  }
  // Not a terminal: no progress line, only the summary.
  EXPECT_FALSE(has(run.err, "\r"));
  EXPECT_TRUE(has(run.err,
                  "Four walk-forward backtest of prices: 10 of 20 bars valid "
                  "(2016-03-11 to 2016-03-20)\n"))
      << run.err;
  EXPECT_TRUE(has(read_file(svg), "Backtest (walk-forward)"));

  // Bars 11 to 20 close at 111 to 120, each forecast 1.5: errors 109.5 to 118.5, the naive
  // forecast off by 1 on each, every move up and every forecast below the close before: every bar
  // calls a direction, and every call is wrong.
  const std::string errors = "MAE 114, RMSE 114, MAPE 98.7%, sMAPE 194.9%, MASE 114";
  const std::string direction = "direction called on 100% of bars, right on 0% of those (10)";
  EXPECT_TRUE(has(run.err, "Error over 10 bars: " + errors + ", " + direction + "\n")) << run.err;
  EXPECT_TRUE(has(run.err, "Report: " + report + "\n")) << run.err;
  const std::string csv = read_file(report);
  // Takes the first line with its newline. In a text without one, npos + 1 wraps to 0, so the
  // result is empty and the comparison fails.
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
            "Security,Solver,First,Last,Bars,MAE,RMSE,MAPE,sMAPE,MASE,Called,HitRate\n");
  // The report keeps more digits than the summary. The errors average 114 with a variance of 8.25,
  // so the RMSE is the root of 12996 + 8.25, or 114.036, which the summary shows as 114.
  EXPECT_TRUE(
      has(csv, "\nprices,Four,2016-03-11,2016-03-20,10,114,114.036,98.7005,194.869,114,100,0\n"))
      << csv;
  const std::string chart = read_file(svg);
  EXPECT_TRUE(has(chart, "Backtest error over 10 bars: " + errors + "<"))
      << "the chart shows the error in its margin";
  // The chart starts this sentence with a capital letter, so the expected text swaps the first "d"
  // for "D".
  EXPECT_TRUE(has(chart, "D" + direction.substr(1))) << chart;
  EXPECT_TRUE(has(chart, "Backtest (walk-forward), MASE 114.00 against the naive forecast"));
}

TEST_F(OrvaChartTest, WithoutOutputOptionsTheCsvGoesToStandardOutput) {
  start_server();
  // "F o-ur" must find "Four": spaces and hyphens in the typed name do not count.
  const ProgramRun run = orva_chart({"--solver", "F o-ur", shuffled_prices()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The same 22 lines as in the forecast's CSV file, which leaves no room for a summary line on
  // standard output.
  EXPECT_EQ(lines_of(run.out).size(), 22u);
  EXPECT_EQ(lines_of(run.out)[2], "2016-03-02,102,1.5");
}

// "Short" is scripted with a MININ of 200, so the 20 rows of the price file are too few for it,
// with or without the walk-forward.
TEST_F(OrvaChartTest, FailuresExitWithOne) {
  start_server();
  const std::string prices = shuffled_prices();
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--solver", "Short", prices}, "orva-chart: Short: Input is too short\n"},
      {{"--walk-forward", "--solver", "Short", prices}, "orva-chart: Short: Input is too short\n"},
      {{"--solver", "Nope", prices},
       "orva-chart: no solver has the keyword \"Nope\"; the plug-in offers Four, HoltWinters, "
       "Short\n"},
      {{"--solver", "Four", "--svg", env_.root().file("no/such/folder/x.svg"), prices},
       "orva-chart: cannot write "},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += " " + a;
    const ProgramRun run = orva_chart(c.args);
    EXPECT_EQ(run.exit_code, 1) << line;
    // Compares from the first character, so nothing may be printed ahead of the message. Text may
    // follow it, such as the path after "cannot write ".
    EXPECT_EQ(run.err.substr(0, std::string(c.message).size()), c.message) << line << "\n"
                                                                           << run.err;
  }
}

// The keywords are case-sensitive; a person's typing need not be.
TEST_F(OrvaChartTest, TheSolverIsNamedInAnyLetterCase) {
  start_server();
  const std::string prices = shuffled_prices();
  // The first three spellings differ only in case, space and hyphen, and all have to reach the
  // keyword "HoltWinters".
  for (const char* typed : {"Holt-Winters", "holtwinters", "HOLT WINTERS", "four"}) {
    SCOPED_TRACE(typed);
    const ProgramRun run = orva_chart({"--solver", typed, prices});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The script answers 1.5 for every solver and no price contains that text, so finding it shows
    // that a forecast came back.
    EXPECT_TRUE(has(run.out, "1.5")) << run.out;
  }
}

// Runs orva-chart with its standard error on a terminal; what the terminal received.
std::string on_terminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        int* exit_code) {
  // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal. If the
  // setup fails, *exit_code stays as the caller set it.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "(no terminal)";
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Like O_CLOEXEC on the other end, this keeps the descriptor from staying open in the started
  // program, which gets the terminal only as its standard error.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  SpawnOptions options;
  options.program = build_path("bin/orva-chart");
  options.args = args;
  options.own_environment = true;
  options.environment = env;
  options.out = ChildStream::null();
  options.err = ChildStream::descriptor(slave);
  const pid_t pid = spawn(options).pid;
  // This process's copy must be closed before the loop below. While any descriptor of this end is
  // open, the terminal does not hang up, and read would not report that the program has ended.
  close(slave);
  std::string seen;
  if (pid > 0) {
    char chunk[4096];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      // The two minutes limit each wait for output, not the whole run. After a time-out the child
      // gets up to 60 more seconds to end, and then *exit_code becomes -1.
      if (poll(&p, 1, 120000) <= 0) break;
      const ssize_t n = read(master, chunk, sizeof chunk);
      if (n <= 0) break;  // the terminal closed: the program ended
      seen.append(chunk, static_cast<size_t>(n));
    }
    *exit_code = wait_for_exit(pid, 60);
  }
  // Closed only after the wait, because closing this end hangs up the terminal under a child that
  // may still be writing to it.
  close(master);
  return seen;
}

TEST_F(OrvaChartTest, OnATerminalTheWalkForwardShowsThatItIsWorking) {
  start_server();
  // Starts at -1 so that the check for 0 fails if on_terminal returns without running the program.
  int exit_code = -1;
  const std::string seen = on_terminal(
      {"--walk-forward", "--solver", "Four", "--svg", env_.root().file("t.svg"), shuffled_prices()},
      env_.environment(), &exit_code);
  EXPECT_EQ(exit_code, 0) << seen;
  // The carriage return and the erase-line sequence let the progress text be redrawn in place on
  // one line.
  EXPECT_TRUE(has(seen, "\r\033[Korva-chart: walk-forward backtest of Four on 20 bars ")) << seen;
  EXPECT_TRUE(has(seen, "orva-chart: walk-forward backtest of Four on 20 bars took ")) << seen;
  // The terminal's output processing turns the program's "\n" into "\r\n", so that is what arrives
  // at the reading end.
  EXPECT_TRUE(has(seen, " s\r\n")) << seen;  // the line ends once the call is done
}

}  // namespace
}  // namespace orva_test
