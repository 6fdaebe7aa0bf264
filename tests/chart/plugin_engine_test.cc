// The forecast indicators of the real plug-in, through OrvaLink and the real server, with the
// scripted fake solver library behind it: the failure table, what the solver library receives,
// and how outcomes of the library reach the result record.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/chart/plugin_process.h"
#include "tests/chart/test_chart.h"
#include "tests/support/launcher.h"
#include "tests/support/recording_listener.h"
#include "tests/support/test_env.h"

namespace {

using orva_test::in_plugin_process;
using orva_test::PluginApi;
using orva_test::Server;
using orva_test::TestChart;
using orva_test::UserEnv;

const std::string kLongName(120, 'N');

// Limits: MAXFC MINFC MININ MAXIN MINNI MAXNI MINNO MAXNO BUFLEN PARAMLEN. List positions
// (the identifiers) follow the order of the lines.
std::string script(const std::string& behaviour) {
  const std::string long_name = "solver " + kLongName + " 1 1 1 1000 1 7 1 1 0 0\n";  // 8
  return "solver Short 1 1 200 1000 1 7 1 1 0 0\n"                                    // 0
         "solver Long 1 1 1 50 1 7 1 1 0 0\n"                                         // 1
         "solver TwoOut 1 1 1 1000 1 7 2 2 0 0\n"                                     // 2
         "solver NoOut 1 1 1 1000 1 7 1 0 0 0\n"                                      // 3
         "solver NoInputs 1 1 1 1000 1 0 1 1 0 0\n"                                   // 4
         "solver Four 2 2 1 1000 1 4 1 1 0 0\n"                                       // 5
         "solver One 1 1 1 1000 1 1 1 1 0 0\n"                                        // 6
         "solver Walk 1 1 3 1000 1 7 1 1 0 0\n"                                       // 7
         + long_name + behaviour + "\n";
}
enum Id { kShort, kLong, kTwoOut, kNoOut, kNoInputs, kFour, kOne, kWalk, kLongId };

// One indicator call on `chart` with custom identifier `id` (no custom argument when `id` is
// kNoArgument), reported as key=value lines.
constexpr int kNoArgument = -1000;

std::string call_report(const PluginApi& api, bool walk_forward, int id, TestChart& chart,
                        const std::string& prefix = "") {
  MSXDataInfoRecArgsArray data_args{};
  MSXNumericArgsArray numeric_args{};
  MSXStringArgsArray string_args{};
  MSXCustomArgsArray custom{};
  if (id != kNoArgument) {
    custom.count = 1;
    custom.ids[0] = id;
  }
  std::memset(chart.result()->extended_error, 'z', sizeof chart.result()->extended_error - 1);
  chart.result()->extended_error[kMsxTextSize - 1] = '\0';
  MSXIndicatorFn fn = walk_forward ? api.engine_ex : api.engine;
  const int result =
      fn(chart.data(), &data_args, &numeric_args, &string_args, &custom, chart.result());
  std::string values;
  for (float v : chart.valid_values()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    values += (values.empty() ? "" : ",") + std::string(text);
  }
  int written = 0;
  for (int i = 0; i < static_cast<int>(chart.data()->close.last_valid) + 1; ++i)
    written += chart.result_value(i) != orva_test::kUntouched;
  return prefix + "result=" + std::to_string(result) + "\n" + prefix +
         "first=" + std::to_string(chart.result_info().first_valid) + "\n" + prefix +
         "last=" + std::to_string(chart.result_info().last_valid) + "\n" + prefix +
         "error=" + chart.result()->extended_error + "\n" + prefix + "values=" + values + "\n" +
         prefix + "written=" + std::to_string(written) + "\n";
}

// A server with the fake library scripted as above, and a plug-in process.
class PluginEngine : public ::testing::Test {
 protected:
  void start(const std::string& behaviour) {
    env_.use_fake_core(script(behaviour));
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening());
  }
  // Runs `calls` in a freshly loaded plug-in; the fake library's log covers the calls only.
  std::map<std::string, std::string> run(const std::function<std::string(const PluginApi&)>& calls,
                                         const std::string& global_library = "") {
    const std::string report = in_plugin_process(
        env_,
        [&](const PluginApi& api) {
          env_.clear_fake_log();
          return calls(api);
        },
        global_library);
    EXPECT_EQ(report.find("child failed"), std::string::npos) << report;
    return orva_test::parse_report(report);
  }
  std::string log() const { return env_.read_fake_log(); }
  int calculations() const {
    int n = 0;
    const std::string text = log();
    for (size_t at = 0; (at = text.find("NXSolverCalculateForecasts", at)) != std::string::npos;
         ++at)
      ++n;
    return n;
  }

  UserEnv env_;
  std::unique_ptr<Server> server_;
};

// The 100-bar chart of the edge cases: low starts a bar later, no open interest, no indicator.
void partial_ranges(TestChart& chart) {
  chart.set_range(orva_test::kLow, 1, 99);
  chart.set_range(orva_test::kOpenInterest, 0, -1);
  chart.set_range(orva_test::kIndicator, 0, -1);
}

TEST_F(PluginEngine, FailureTableOfBothFunctions) {
  start("output 1.5");
  const std::string name99(99, 'N');
  struct Case {
    int id;
    std::string error;
  } cases[] = {
      {kShort, "Short: Input is too short"},
      {kLong, "Long: Input is too long"},
      {kTwoOut, "TwoOut: Incorrect number of outputs"},
      {kNoOut, "NoOut: Incorrect number of outputs"},
      {kNoInputs, "NoInputs: Inconsistent inputs"},
      {kLongId, name99},  // the name (cut to 99 characters) is not the solver's: not found
      {9, ": Algorithm with such name not found"},
      {-1, ": Algorithm with such name not found"},
      {0x7fffffff, ": Algorithm with such name not found"},
  };
  const auto r = run([&](const PluginApi& api) {
    std::string out;
    for (bool walk_forward : {false, true}) {
      for (const Case& c : cases) {
        TestChart chart(100);
        out += call_report(api, walk_forward, c.id, chart,
                           std::to_string(walk_forward) + "/" + std::to_string(c.id) + ".");
      }
    }
    return out;
  });
  for (int walk_forward = 0; walk_forward <= 1; ++walk_forward) {
    for (const Case& c : cases) {
      const std::string k = std::to_string(walk_forward) + "/" + std::to_string(c.id) + ".";
      EXPECT_EQ(r.at(k + "result"), "1") << k;
      EXPECT_EQ(r.at(k + "error"), c.error) << k;
      EXPECT_EQ(r.at(k + "first"), "0") << k;
      EXPECT_EQ(r.at(k + "last"), "-1") << k;
      EXPECT_EQ(r.at(k + "written"), "0") << k;
    }
  }
  EXPECT_EQ(calculations(), 0) << log();
}

TEST_F(PluginEngine, WithoutACustomArgumentNothingHappens) {
  start("output 1.5");
  const auto r = run([&](const PluginApi& api) {
    TestChart chart(100);
    chart.set_span(10, 60);
    return call_report(api, false, kNoArgument, chart, "plain.") +
           call_report(api, true, kNoArgument, chart, "walk.");
  });
  for (const char* k : {"plain.", "walk."}) {
    const std::string p = k;
    EXPECT_EQ(r.at(p + "result"), "1");
    EXPECT_EQ(r.at(p + "first"), "10");
    EXPECT_EQ(r.at(p + "last"), "60");
    EXPECT_EQ(r.at(p + "error"), std::string(kMsxTextSize - 1, 'z'));
    EXPECT_EQ(r.at(p + "written"), "0");
  }
  EXPECT_EQ(log(), "");  // not a single query
}

TEST_F(PluginEngine, ThePlainPassSendsTheSeriesOfTheCloseRange) {
  start("output 1.5");
  const auto r = run([&](const PluginApi& api) {
    TestChart four(100), one(100);
    partial_ranges(four);
    partial_ranges(one);
    return call_report(api, false, kFour, four, "four.") +
           call_report(api, false, kOne, one, "one.");
  });
  EXPECT_EQ(r.at("four.result"), "0") << r.at("four.error");
  EXPECT_EQ(r.at("four.first"), "0");
  EXPECT_EQ(r.at("four.last"), "99");
  std::string ones;
  for (int i = 0; i < 100; ++i) ones += (i ? ",1.5" : "1.5");
  EXPECT_EQ(r.at("four.values"), ones);
  EXPECT_EQ(r.at("one.result"), "0") << r.at("one.error");

  auto values = [](std::vector<orva_test::Series> series) {
    std::string out;
    for (orva_test::Series s : series)
      for (int k = 0; k < 100; ++k)
        out += (out.empty() ? "" : ",") +
               std::to_string(static_cast<int>(orva_test::series_value(s, k)));
    return "[" + out + "]";
  };
  const std::string text = log();
  const std::string four_call =
      "NXSolverCalculateForecasts \"Four\" ni=4 len=100 no=1 fl=2 in=" +
      values({orva_test::kClose, orva_test::kOpen, orva_test::kHigh, orva_test::kVolume}) + " ";
  EXPECT_NE(text.find(four_call), std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(text.find("names=\"Close\nOpen\nHigh\nVolume\""), std::string::npos);
  const std::string one_call = "NXSolverCalculateForecasts \"One\" ni=1 len=100 no=1 fl=1 in=" +
                               values({orva_test::kClose}) + " ";
  EXPECT_NE(text.find(one_call), std::string::npos);
  EXPECT_NE(text.find("names=\"Close\""), std::string::npos);
  EXPECT_EQ(calculations(), 2);
  // The six limit queries, in order, before the calculation.
  const char* queries[] = {"NXSolverMinInputLen \"Four\"",       "NXSolverMaxInputLen \"Four\"",
                           "NXSolverMaxNumInputs \"Four\"",      "NXSolverMinNumOutputs \"Four\"",
                           "NXSolverMaxNumOutputs \"Four\"",     "NXSolverMinForecastLen \"Four\"",
                           "NXSolverCalculateForecasts \"Four\""};
  size_t at = 0;
  for (const char* q : queries) {
    at = text.find(q, at);
    ASSERT_NE(at, std::string::npos) << q;
  }
}

TEST_F(PluginEngine, TheWalkForwardPassCalculatesOnPrefixes) {
  start("output 1.5");
  const auto r = run([&](const PluginApi& api) {
    TestChart chart(10);
    return call_report(api, true, kWalk, chart);
  });
  EXPECT_EQ(r.at("result"), "0") << r.at("error");
  EXPECT_EQ(r.at("first"), "5");
  EXPECT_EQ(r.at("last"), "9");
  EXPECT_EQ(r.at("values"), "1.5,1.5,1.5,1.5,1.5");
  const std::string text = log();
  size_t at = 0;
  for (int i = 5; i <= 9; ++i) {
    at = text.find("NXSolverCalculateForecasts \"Walk\" ni=7 len=" + std::to_string(i) + " ", at);
    ASSERT_NE(at, std::string::npos) << "prefix " << i;
  }
  EXPECT_EQ(calculations(), 5);
}

// Both passes ("plain." and "walk.") after every calculation failed: nothing is shown.
void expect_every_calculation_failed(const std::map<std::string, std::string>& r,
                                     const std::string& plain_solver,
                                     const std::string& walk_solver) {
  EXPECT_EQ(r.at("plain.result"), "1");
  EXPECT_EQ(r.at("plain.error"), plain_solver + ": Calculation failed!");
  EXPECT_EQ(r.at("plain.first"), "0");
  EXPECT_EQ(r.at("plain.last"), "-1");
  EXPECT_EQ(r.at("plain.written"), "0");
  // Every bar failed, so its start moved past the last bar.
  EXPECT_EQ(r.at("walk.result"), "1");
  EXPECT_EQ(r.at("walk.error"), walk_solver + ": Results out of bounds!");
  EXPECT_EQ(r.at("walk.last"), "-1");
  EXPECT_EQ(r.at("walk.written"), "0");
}

TEST_F(PluginEngine, FailedCalculations) {
  start("result 0");
  const auto r = run([&](const PluginApi& api) {
    TestChart plain(100), walk(10);
    return call_report(api, false, kFour, plain, "plain.") +
           call_report(api, true, kWalk, walk, "walk.");
  });
  expect_every_calculation_failed(r, "Four", "Walk");
}

TEST_F(PluginEngine, LargeValuesMeetDifferentThresholdsInTheTwoPasses) {
  start("output 5e37");
  const auto r = run([&](const PluginApi& api) {
    TestChart plain(100), walk(10);
    return call_report(api, false, kFour, plain, "plain.") +
           call_report(api, true, kWalk, walk, "walk.");
  });
  EXPECT_EQ(r.at("plain.result"), "1");
  EXPECT_EQ(r.at("plain.error"), "Four: Results out of bounds!");
  EXPECT_EQ(r.at("plain.last"), "-1");
  EXPECT_EQ(r.at("walk.result"), "0") << r.at("walk.error");
  EXPECT_EQ(r.at("walk.first"), "5");
  EXPECT_EQ(r.at("walk.last"), "9");
  char stored[32];
  std::snprintf(stored, sizeof stored, "%.9g", static_cast<double>(5e37f));
  std::string values;
  for (int i = 0; i < 5; ++i) values += (i ? "," : "") + std::string(stored);
  EXPECT_EQ(r.at("walk.values"), values);
}

}  // namespace

namespace {

// A host program that holds the solver library in its global scope (linked with it, or loaded
// with RTLD_GLOBAL) still gets the server's answers: the plug-in's calls reach OrvaLink, never
// the library of the same function names that the host loaded first.
TEST_F(PluginEngine, ASolverLibraryInTheHostsGlobalScopeIsNotCalledInstead) {
  start("output 1.5");
  const auto r = run(
      [&](const PluginApi& api) {
        TestChart plain(100), walk(10);
        return call_report(api, false, kFour, plain, "plain.") +
               call_report(api, true, kWalk, walk, "walk.");
      },
      orva_test::build_path("lib/liborvacore.so"));
  EXPECT_EQ(r.at("plain.result"), "0") << r.at("plain.error");
  EXPECT_EQ(r.at("plain.last"), "99");
  EXPECT_EQ(r.at("walk.result"), "0") << r.at("walk.error");
  EXPECT_EQ(r.at("walk.values"), "1.5,1.5,1.5,1.5,1.5");
  EXPECT_EQ(calculations(), 6) << "every calculation reached the server's library";
}

// A stand-in for the server that offers the one solver "Alpha" and answers its limits; the
// calculations are answered by `calculation`.
orva_test::RecordingListener::Answer alpha_server(
    const std::function<std::string(const orva_test::RecordedRequest&)>& calculation) {
  using orva_test::count_response;
  auto limits = orva_test::scripted({
      {"Solvers-Count", count_response("Solvers-Count", 1)},
      {"Solver-Name",
       "<Orva:Solver-NameResponse><sSolver>Alpha</sSolver></Orva:Solver-NameResponse>"},
      {"Solver-MinInputLen", count_response("Solver-MinInputLen", 1)},
      {"Solver-MaxInputLen", count_response("Solver-MaxInputLen", 1000)},
      {"Solver-MaxNumInputs", count_response("Solver-MaxNumInputs", 7)},
      {"Solver-MinNumOutputs", count_response("Solver-MinNumOutputs", 1)},
      {"Solver-MaxNumOutputs", count_response("Solver-MaxNumOutputs", 1)},
      {"Solver-MinForecastLen", count_response("Solver-MinForecastLen", 1)},
      {"Solver-MaxForecastLen", count_response("Solver-MaxForecastLen", 1)},
  });
  return [limits, calculation](const orva_test::RecordedRequest& r) {
    return r.operation() == "Solver-CalculateForecasts" ? calculation(r) : limits(r);
  };
}

// A CalcOutput of `n` outputs of 1.5, with variances to match.
std::string calc_output(int n) {
  std::string items;
  for (int i = 0; i < n; ++i) items += "<item>1.5</item>";
  const std::string array = " xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[" +
                            std::to_string(n) + "]\">" + items;
  return orva_test::soap_answer("<Orva:CalcOutput><vdOutputMatrix" + array +
                                "</vdOutputMatrix><vdVarianceMatrix" + array +
                                "</vdVarianceMatrix></Orva:CalcOutput>");
}

// A calculation that the server refuses with a Client fault has failed: nothing is shown.
TEST(PluginEngineExchanges, ACalculationRefusedWithAClientFaultFails) {
  orva_test::RecordingListener server(alpha_server([](const orva_test::RecordedRequest&) {
    return orva_test::fault_answer("SOAP-ENV:Client", "refused");
  }));
  ASSERT_TRUE(server.listening());
  UserEnv env;
  const std::string report = in_plugin_process(env, [](const PluginApi& api) {
    TestChart plain(100), walk(10);
    return call_report(api, false, 0, plain, "plain.") + call_report(api, true, 0, walk, "walk.");
  });
  const auto r = orva_test::parse_report(report);
  ASSERT_EQ(report.find("child failed"), std::string::npos) << report;
  expect_every_calculation_failed(r, "Alpha", "Alpha");
}

// The server goes away in the middle of a walk-forward: the first bar without it pays for one
// start of the registered server, the bars after it fail at once without starting it again.
TEST(PluginEngineExchanges, AServerThatIsGoneIsStartedOnceNotOncePerBar) {
  std::atomic<int> answered{0};
  std::atomic<bool> gone{false};
  orva_test::RecordingListener server([&](const orva_test::RecordedRequest& r) {
    if (gone) return std::string();  // closed unanswered, as by a server that has ended
    if (r.operation() != "Solver-CalculateForecasts") return alpha_server(nullptr)(r);
    if (++answered == 2) gone = true;
    return calc_output(100);
  });
  ASSERT_TRUE(server.listening());
  UserEnv env;
  orva_test::Launcher launcher(env.root().file("the server"), env.root().file("launches.log"),
                               false);
  orva_test::register_server_path(env, launcher.path());
  const std::string report = in_plugin_process(env, [](const PluginApi& api) {
    TestChart walk(40);  // 20 calculations, bars 20 to 39
    return call_report(api, true, 0, walk);
  });
  const auto r = orva_test::parse_report(report);
  ASSERT_EQ(report.find("child failed"), std::string::npos) << report;
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(r.at("result"), "1");
  EXPECT_EQ(r.at("error"), "Alpha: Results out of bounds!");
  EXPECT_EQ(launcher.starts(), std::vector<std::string>{"launched 0"});
}

}  // namespace
