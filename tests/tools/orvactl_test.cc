// orvactl from the outside: its exit codes, messages and output, against the real server with
// the real or the scripted fake solver library.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/launched_servers.h"
#include "tests/support/launcher.h"
#include "tests/support/run_program.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A price file of one Close column with these values on the days from 2024-01-01 on.
std::string closes(const std::vector<int>& values) {
  std::string text = "Date,Close\n";
  // The day is i + 1, padded to two digits: index 8 gives 2024-01-09, index 9 gives 2024-01-10.
  // The month stays January, so a list of more than 31 values would run into days that do not
  // exist.
  for (size_t i = 0; i < values.size(); ++i)
    text += "2024-01-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + "," +
            std::to_string(values[i]) + "\n";
  return text;
}

// The fixture starts no server itself, because several tests need to see what orvactl does without
// one. A test that wants one creates it from env_, the same environment that orvactl() hands to
// the program.
class OrvactlTest : public ::testing::Test {
 protected:
  ProgramRun orvactl(const std::vector<std::string>& args) {
    return run_program(build_path("bin/orvactl"), args, env_.environment());
  }
  // Returns the path, so that a call can stand directly in an argument list. Loops pass the same
  // name again and so put each case's text in the place of the last.
  std::string csv(const std::string& name, const std::string& text) {
    write_file(env_.root().file(name), text);
    return env_.root().file(name);
  }

  UserEnv env_;
};

// No server runs in this test. A command that got past its arguments would fail with exit code 1,
// so the 2 also shows that the arguments are checked first.
TEST_F(OrvactlTest, UsageErrorsExitWithTwoAndSayWhat) {
  // The file is a good one, so that in the forecast cases only the arguments can be at fault.
  const std::string file = csv("p.csv", closes({1, 2, 3}));
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "no command given"},
      {{"bogus"}, "unknown command 'bogus'"},
      {{"--bogus", "status"}, "unknown option '--bogus'"},
      {{"--address"}, "--address needs a URL"},
      {{"--address", std::string(1024, 'a'), "status"}, "the address is too long"},
      {{"status", "extra"}, "status: unexpected argument 'extra'"},
      {{"stop", "now"}, "stop: unexpected argument 'now'"},
      {{"solvers", "all"}, "solvers: unexpected argument 'all'"},
      {{"forecast", file}, "forecast: --solver NAME is required"},
      {{"forecast", "--solver"}, "--solver needs a value"},
      {{"forecast", "--solver", "Naive"}, "no price file given"},
      {{"forecast", "--solver", "Naive", file, file}, "give exactly one price file"},
      {{"forecast", "--solver", "Naive", "--horizon", "-1", file},
       "--horizon needs a whole number"},
      {{"forecast", "--solver", "Naive", "--horizon=x", file}, "--horizon needs a whole number"},
      {{"forecast", "--solver", "Naive", "--fitted=yes", file}, "--fitted takes no value"},
      {{"forecast", "--solver", "Naive", "--colour", "red", file}, "unknown option '--colour'"},
  };
  for (const auto& c : cases) {
    std::string line;
    // Cut to 40 characters, or the case with the 1024-character address would flood the trace.
    for (const auto& a : c.args) line += " " + a.substr(0, 40);
    SCOPED_TRACE("orvactl" + line);
    const ProgramRun run = orvactl(c.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(has(run.err, c.message)) << run.err;
    EXPECT_TRUE(has(run.err, "--help")) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(OrvactlTest, HelpNamesEveryCommand) {
  const ProgramRun all = orvactl({"--help"});
  EXPECT_EQ(all.exit_code, 0);
  // The two leading spaces tie the match to an indented entry of the command list, not to a
  // mention of the word in running text.
  for (const char* command : {"status", "solvers", "forecast", "stop"})
    EXPECT_TRUE(has(all.out, "  " + std::string(command))) << command;
  EXPECT_TRUE(has(all.out, "Exit codes: 0 success, 1 failure, 2 usage error."));

  // Without --help this command line would be a usage error, as it has no --solver: help has to be
  // handled before the required arguments are checked.
  const ProgramRun one = orvactl({"forecast", "--help"});
  EXPECT_EQ(one.exit_code, 0);
  EXPECT_TRUE(has(one.out, "step,forecast,variance")) << one.out;
  EXPECT_EQ(one.err, "");
}

// status and stop talk to the server itself and never start one.
TEST_F(OrvactlTest, StatusAndStopWithNoServerFailAndStartNothing) {
  // The registered launcher is the trap: if either command tried to start a server, the launcher
  // would record it. With nothing registered, an empty list of starts would prove little.
  Launcher launcher(env_.root().file("launcher"), env_.root().file("launches.log"), true);
  register_server_path(env_, launcher.path());

  const ProgramRun status = orvactl({"status"});
  EXPECT_EQ(status.exit_code, 1);
  // For status, the missing server is the answer asked for, so it goes to standard output, though
  // the exit code is 1. For stop it is an error, printed to standard error with the program's name
  // in front.
  EXPECT_EQ(status.out, "no server answers at http://localhost:18041\n");

  const ProgramRun stop = orvactl({"stop"});
  EXPECT_EQ(stop.exit_code, 1);
  EXPECT_EQ(stop.err, "orvactl: no server answers at http://localhost:18041\n");
  EXPECT_TRUE(launcher.starts().empty());
}

TEST_F(OrvactlTest, StatusSolversAndStopWithTheRealServer) {
  Server server(env_);
  ASSERT_TRUE(server.listening());

  const ProgramRun status = orvactl({"status"});
  EXPECT_EQ(status.exit_code, 0);
  EXPECT_EQ(status.out, "a server answers at http://localhost:18041\n");

  // The option overrides the default address: the server at 18041 is still running, yet status
  // must report on 18042 only.
  const ProgramRun elsewhere = orvactl({"--address", "http://localhost:18042", "status"});
  EXPECT_EQ(elsewhere.exit_code, 1);
  EXPECT_EQ(elsewhere.out, "no server answers at http://localhost:18042\n");

  // An address without a host reaches no server, and never the standard streams: nothing but
  // the answer is printed, and nothing stops.
  for (const char* address : {"", "http://", "http://:18041"}) {
    SCOPED_TRACE(std::string("address '") + address + "'");
    const ProgramRun nowhere = orvactl({"--address", address, "status"});
    EXPECT_EQ(nowhere.exit_code, 1);
    EXPECT_EQ(nowhere.out, std::string("no server answers at ") + address + "\n");
    // Tried while the real server is up, so a stop that fell back to the default address would end
    // it and the later commands of this test would fail.
    const ProgramRun no_stop = orvactl({"--address", address, "stop"});
    EXPECT_EQ(no_stop.exit_code, 1);
    EXPECT_EQ(no_stop.out, "");
    EXPECT_EQ(no_stop.err, std::string("orvactl: no server answers at ") + address + "\n");
  }

  const ProgramRun solvers = orvactl({"solvers"});
  EXPECT_EQ(solvers.exit_code, 0) << solvers.err;
  EXPECT_TRUE(has(solvers.out, "NAME")) << solvers.out;
  // The padding between the columns is part of the expected text, so a change to the table's
  // column widths has to be made here too.
  for (const char* row :
       {"Naive                       predictor  2..1000000        1..1000",
        "Kalman Smoother             filter", "Ridge Regression            target"})
    EXPECT_TRUE(has(solvers.out, row)) << row << "\n" << solvers.out;

  // This comes last because it ends the server that the checks above need.
  const ProgramRun stop = orvactl({"stop"});
  EXPECT_EQ(stop.exit_code, 0);
  EXPECT_EQ(stop.out, "the server at http://localhost:18041 stops\n");
  // The message alone only shows that the request was accepted. Waiting for the process with exit
  // code 0 shows that the server really shut down in good order.
  EXPECT_EQ(server.process().wait_exit(10), 0) << "the server ended by itself";
}

// The solver functions go through OrvaLink, which starts the registered server when none answers.
TEST_F(OrvactlTest, SolversStartsTheRegisteredServer) {
  Launcher launcher(env_.root().file("launcher"), env_.root().file("launches.log"), true);
  register_server_path(env_, launcher.path());
  LaunchedServers servers(env_);

  // The test creates no Server of its own, so the list can only come from one that this command
  // had started.
  const ProgramRun solvers = orvactl({"solvers"});
  EXPECT_EQ(solvers.exit_code, 0) << solvers.err;
  EXPECT_TRUE(has(solvers.out, "Exponential Smoothing")) << solvers.out;
  EXPECT_EQ(launcher.starts().size(), 1u);
}

// Here no server path is registered, so there is nothing to launch. Unlike status and stop, these
// two commands add to the message that a start was not possible.
TEST_F(OrvactlTest, SolversAndForecastWithNoServerToStartFail) {
  const std::string file = csv("p.csv", closes({1, 2, 3}));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"solvers"},
        std::vector<std::string>{"forecast", "--solver", "Naive", file}}) {
    SCOPED_TRACE(args[0]);
    const ProgramRun run = orvactl(args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "orvactl: no server answers at http://localhost:18041 (and none could be started)\n");
    EXPECT_EQ(run.out, "");
  }
}

// What reaches the solver library, and what the output holds, with a fake library that forecasts
// 2.5 everywhere.
class OrvactlForecastTest : public OrvactlTest {
 protected:
  // The script is set before the server is created; a test that changes it has to create a new
  // server, as ASolverThatFailsIsReported does. Alpha's limits, which later cases run into, come
  // from this line: 1 to 20 steps and 3 to 100 values. If the server does not listen, the fatal
  // assertion keeps the test body from running.
  void SetUp() override {
    env_.use_fake_core("solver Alpha 20 1 3 100 1 1 1 1 0 64\noutput 2.5\n");
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening());
  }
  // The values that the library received as its input series.
  std::string received_inputs() const {
    // Only the first forecast in the log is looked at, so a test that runs several has to clear
    // the log before each one.
    const std::string log = env_.read_fake_log();
    const size_t at = log.find(" in=[");
    // The result keeps both brackets. `at` is the blank before "in", so at + 4 is the opening
    // bracket, and the length runs up to and including the closing one: with `at` 0 and
    // "[10,11,12]", the closing bracket is at 13 and 13 - 0 - 3 gives 10 characters.
    return at == std::string::npos ? "<no forecast>"
                                   : log.substr(at + 4, log.find(']', at) - at - 3);
  }
  // A pointer, so that a test can replace the server. As a member of the derived class it is
  // destroyed before env_, which the server was created from.
  std::unique_ptr<Server> server_;
};

// Each file holds different numbers in its columns, so a wrong choice of column shows in what the
// library received. Without --column it is Close. In the last case the number formats are evened
// out as well: 1.2e1 arrives as 12.
TEST_F(OrvactlForecastTest, TheChosenColumnIsFoundByNameInAnyCaseAndOrder) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> column;
    const char* inputs;
  } cases[] = {
      {"plain",
       "Date,Open,Close\n2024-01-01,1,10\n2024-01-02,2,11\n2024-01-03,3,12\n",
       {},
       "[10,11,12]"},
      {"any case",
       "DATE,OPEN,close\n2024-01-01,1,10\n2024-01-02,2,11\n2024-01-03,3,12\n",
       {},
       "[10,11,12]"},
      {"another column",
       "close,Open,date\n10,1,20240101\n11,2,20240102\n12,3,20240103\n",
       {"--column", "open"},
       "[1,2,3]"},
      {"a column named with spaces",
       "Date,Close,Adj Close\n2024-01-01,1,10\n2024-01-02,2,11\n2024-01-03,3,12\n",
       {"--column", "adj close"},
       "[10,11,12]"},
      // The common download format: the forecast starts from the newest price, not the oldest.
      {"newest first is put in date order",
       "Date,Close\n2024-01-03,12\n2024-01-02,11\n2024-01-01,10\n",
       {},
       "[10,11,12]"},
      {"CRLF, quotes, blanks, BOM",
       "\xEF\xBB\xBF\"Date\",\"Close\"\r\n\"2024-01-01\", 10.5 \r\n\r\n2024-01-02,\"11\"\r\n"
       "2024-01-03,1.2e1\r\n",
       {},
       "[10.5,11,12]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise received_inputs() would find the series of the first case again.
    env_.clear_fake_log();
    std::vector<std::string> args{"forecast", "--solver", "Alpha"};
    args.insert(args.end(), c.column.begin(), c.column.end());
    args.push_back(csv("prices.csv", c.text));
    const ProgramRun run = orvactl(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(received_inputs(), c.inputs);
    // The fake library answers 2.5 whatever it is given, so this line is the same for each case;
    // it is the check of the inputs that tells the cases apart.
    EXPECT_EQ(run.out, "step,forecast,variance\n1,2.5,2.5\n");
  }
}

// The server's names are case-sensitive; a person's typing need not be.
TEST_F(OrvactlForecastTest, TheSolverIsNamedInAnyLetterCase) {
  const std::string file = csv("p.csv", closes({1, 2, 3}));
  for (const char* typed : {"Alpha", "alpha", "ALPHA", "aLpHa"}) {
    SCOPED_TRACE(typed);
    // Without this, the entry left by the first spelling would satisfy the check for the later
    // ones.
    env_.clear_fake_log();
    const ProgramRun run = orvactl({"forecast", "--solver", typed, file});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "step,forecast,variance\n1,2.5,2.5\n");
    // The library must see the name as the server lists it, not as it was typed.
    EXPECT_TRUE(has(env_.read_fake_log(), "NXSolverCalculateForecasts \"Alpha\""))
        << env_.read_fake_log();
  }
}

TEST_F(OrvactlForecastTest, HorizonAndFittedRowsShapeTheOutput) {
  const std::string file = csv("p.csv", closes({1, 2, 3, 4}));

  const ProgramRun three = orvactl({"forecast", "--solver", "Alpha", "--horizon", "3", file});
  EXPECT_EQ(three.exit_code, 0) << three.err;
  EXPECT_EQ(three.out, "step,forecast,variance\n1,2.5,2.5\n2,2.5,2.5\n3,2.5,2.5\n");
  // len=4 is the four closes and fl=3 the horizon. The check stands before the second forecast, so
  // that only the first can have written the entry.
  EXPECT_TRUE(has(env_.read_fake_log(), "ni=1 len=4 no=1 fl=3")) << env_.read_fake_log();

  const ProgramRun fitted =
      orvactl({"forecast", "--solver=Alpha", "--fitted", "--horizon=1", file});
  EXPECT_EQ(fitted.exit_code, 0) << fitted.err;
  // With N = 4 closes the fitted rows run from step -3, the first close, to step 0, the last; the
  // one forecast step follows, five rows in all.
  EXPECT_EQ(fitted.out,
            "step,forecast,variance\n-3,2.5,2.5\n-2,2.5,2.5\n-1,2.5,2.5\n0,2.5,2.5\n1,2.5,2.5\n");
}

TEST_F(OrvactlForecastTest, ProblemsWithTheFileOrTheSolverFailWithAMessage) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> extra;
    std::string message;
  } cases[] = {
      // The same messages as orva-chart's for the same faults.
      {"no such column",
       "Date,Open\n2024-01-01,1\n",
       {},
       "p.csv:1: the header has no Close column (it must name Date and Close)"},
      {"no Date column", "Close\n1\n2\n3\n", {}, "p.csv:1: the header has no Date column"},
      {"two Close columns",
       "Date,Close,Open,close\n2024-01-01,1,2,3\n",
       {},
       "p.csv:1: the header names the Close column twice"},
      {"not a number",
       "Date,Close\n2024-01-01,1\n2024-01-02,null\n2024-01-03,3\n",
       {},
       "p.csv:3: \"null\" in the Close column is not a number"},
      {"missing cell",
       "Date,Close\n2024-01-01,1\n2024-01-02\n",
       {},
       "p.csv:3: 1 fields where the header has 2"},
      {"out of order",
       "Date,Close\n2024-01-01,1\n2024-01-03,2\n2024-01-02,3\n",
       {},
       "p.csv:4: \"2024-01-02\" is out of order (the rows run oldest first)"},
      {"empty file", "", {}, "p.csv:1: the file is empty"},
      {"unknown solver",
       closes({1, 2, 3}),
       {"--solver", "Beta"},
       "the server has no solver 'Beta' ('orvactl solvers' lists them)"},
      {"too few values", closes({1, 2}), {}, "'Alpha' takes 3 to 100 values; the Close column of"},
      {"horizon too long",
       closes({1, 2, 3}),
       {"--horizon", "21"},
       "'Alpha' forecasts 1 to 20 steps, not 21"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"forecast"};
    // Only the first extra argument is looked at, so a case that names its own solver has to put
    // --solver first. The test for an empty list must come before the access to element 0.
    if (c.extra.empty() || c.extra[0] != "--solver") args.insert(args.end(), {"--solver", "Alpha"});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back(csv("p.csv", c.text));
    const ProgramRun run = orvactl(args);
    EXPECT_EQ(run.exit_code, 1);
    // A search for a part, because the full message also holds the path of the test's own folder.
    EXPECT_TRUE(has(run.err, c.message)) << run.err;
    // Even a fault in the last row must leave standard output empty, without so much as the header
    // line.
    EXPECT_EQ(run.out, "");
  }
  const ProgramRun missing =
      orvactl({"forecast", "--solver", "Alpha", env_.root().file("none.csv")});
  EXPECT_EQ(missing.exit_code, 1);
  // The expected text ends at the bracket, which leaves the reason given inside it open.
  EXPECT_TRUE(has(missing.err, "none.csv: cannot be read (")) << missing.err;
}

TEST_F(OrvactlForecastTest, ASolverThatFailsIsReported) {
  // Alpha keeps its limits, and three values are just enough for it, so the request passes
  // orvactl's own checks and the failure comes from the calculation.
  env_.use_fake_core("solver Alpha 20 1 3 100 1 1 1 1 0 64\nresult 0\n");
  // The old server has to go first: assigning the new one directly would create it while the old
  // one still held the same address.
  server_.reset();
  server_ = std::make_unique<Server>(env_);
  ASSERT_TRUE(server_->listening());

  const ProgramRun run =
      orvactl({"forecast", "--solver", "Alpha", csv("p.csv", closes({1, 2, 3}))});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "orvactl: 'Alpha' could not forecast this series\n");
  EXPECT_EQ(run.out, "");
}

// With the real solver library: the naive forecast is the last close, carried forward.
TEST_F(OrvactlTest, ForecastWithTheRealSolverLibrary) {
  Server server(env_);
  ASSERT_TRUE(server.listening());
  const std::string file = csv("p.csv",
                               "Date,Open,High,Low,Close,Volume\n"
                               "2015-02-17,127.49,128.88,126.92,127.83,63152400\n"
                               "2015-02-18,127.63,128.78,127.45,128.72,44891700\n"
                               "2015-02-19,128.48,129.03,128.33,128.45,37362400\n"
                               "2015-02-20,128.62,129.5,128.05,129.5,48948400\n");

  const ProgramRun run = orvactl({"forecast", "--solver", "Naive", "--horizon", "2", file});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The text stops after the forecast's comma: the variance is the real library's own figure and
  // is not fixed here.
  const std::string head = "step,forecast,variance\n1,129.5,";
  EXPECT_EQ(run.out.substr(0, head.size()), head) << run.out;
  // The newline in front ties the match to the start of a row, so that digits inside another row
  // cannot pass for step 2.
  EXPECT_TRUE(has(run.out, "\n2,129.5,")) << run.out;
}

}  // namespace
}  // namespace orva_test
