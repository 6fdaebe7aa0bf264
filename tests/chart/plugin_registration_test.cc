// The registration functions of the real plug-in, loaded afresh for each case: the solver list
// its load hook builds from the server, and what the four functions report from it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/chart/plugin_process.h"
#include "tests/chart/stub_solver_server.h"
#include "tests/support/test_env.h"

namespace {

using orva_test::in_plugin_process;
using orva_test::PluginApi;
using orva_test::Server;
using orva_test::StubSolverServer;
using orva_test::UserEnv;

// Everything the registration functions say, one "key=value" line each, and whether calls with
// indexes out of range failed and left their records untouched.
std::string registration_report(const PluginApi& api) {
  std::string out;
  auto line = [&](const std::string& key, const std::string& value) {
    out += key + "=" + value + "\n";
  };
  // Every record is filled with 0x5A before its call, so a single byte that differs shows that a
  // failing call wrote to it.
  auto untouched = [](const void* record, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(record);
    for (size_t i = 0; i < size; ++i)
      if (bytes[i] != 0x5A) return false;
    return true;
  };

  MSXDLLDef dll;
  std::memset(&dll, 0x5A, sizeof dll);
  line("info.result", std::to_string(api.info(&dll)));
  // The terminator must lie in the first 99 bytes, and the next line reports whether byte 99 still
  // holds the fill value. Together they show that the text ends early enough and that the call
  // leaves the last byte alone.
  line("info.copyright_terminated", std::to_string(memchr(dll.copyright, 0, 99) != nullptr));
  line("info.last_byte_kept",
       std::to_string(static_cast<unsigned char>(dll.copyright[99]) == 0x5A));
  line("info.functions", std::to_string(dll.function_count));
  line("info.version", std::to_string(dll.version));

  // The valid indexes are 0 and 1, so -1 and 2 probe one step beyond each end of the table.
  for (int f = -1; f <= 2; ++f) {
    MSXFuncDef def;
    std::memset(&def, 0x5A, sizeof def);
    const std::string key = "function" + std::to_string(f);
    const int result = api.nth_function(f, &def);
    line(key + ".result", std::to_string(result));
    // The text fields are read only after success: a record left untouched holds 0x5A throughout
    // and has no terminator to stop at.
    if (result == 0) {
      line(key + ".name", def.name);
      line(key + ".description", def.description);
      line(key + ".args", std::to_string(def.arg_count));
    } else {
      line(key + ".untouched", std::to_string(untouched(&def, sizeof def)));
    }
  }

  int strings = 0;
  for (int f = -1; f <= 2; ++f) {
    for (int a = -1; a <= 1; ++a) {
      MSXFuncArgDef def;
      std::memset(&def, 0x5A, sizeof def);
      const std::string key = "arg" + std::to_string(f) + "," + std::to_string(a);
      const int result = api.nth_arg(f, a, &def);
      line(key + ".result", std::to_string(result));
      if (result == 0) {
        line(key + ".type", std::to_string(def.arg_type));
        line(key + ".name", def.name);
        line(key + ".strings", std::to_string(def.custom_string_count));
        // Keeps the count from the last argument that was accepted, which sets how far the string
        // sweep below goes. It stays 0 if no argument is accepted.
        strings = def.custom_string_count;
      } else {
        line(key + ".untouched", std::to_string(untouched(&def, sizeof def)));
      }
    }
  }

  for (int f = 0; f <= 2; ++f) {
    for (int a = 0; a <= 1; ++a) {
      // Runs from -1 up to and including the count, so both ends are probed. With 3 strings the
      // indexes are -1, 0, 1, 2 and 3, and with none they are -1 and 0.
      for (int s = -1; s <= strings; ++s) {
        MSXFuncCustomString def;
        std::memset(&def, 0x5A, sizeof def);
        const std::string key =
            "string" + std::to_string(f) + "," + std::to_string(a) + "," + std::to_string(s);
        const int result = api.nth_custom_string(f, a, s, &def);
        line(key + ".result", std::to_string(result));
        if (result == 0) {
          line(key + ".text", def.text);
          line(key + ".id", std::to_string(def.id));
          // Checks from the terminator to the end of the field. For "Only" that is index 4
          // onwards, where one leftover 0x5A byte turns the result to 0.
          bool cleared = true;
          for (size_t i = std::strlen(def.text); i < sizeof def.text; ++i)
            cleared = cleared && def.text[i] == '\0';
          line(key + ".cleared", std::to_string(cleared));
        } else {
          line(key + ".untouched", std::to_string(untouched(&def, sizeof def)));
        }
      }
    }
  }
  line("strings", std::to_string(strings));
  return out;
}

// Computes the expected keyword independently of the plug-in. The cut to 99 characters comes
// before the removal, so characters beyond the cut do not move up to fill the places of removed
// spaces and hyphens.
std::string keyword_of(const std::string& name) {
  std::string out;
  for (char c : name.substr(0, 99))
    if (c != ' ' && c != '-') out += c;
  return out;
}

// The checks that hold whatever the solvers: the function table, the argument, and failures.
void expect_fixed_registration(const std::map<std::string, std::string>& r, int strings,
                               const std::string& what) {
  // A key absent from the report becomes "(missing)", so a lost line shows up as a failed
  // comparison that names the key instead of an exception from the map.
  auto at = [&](const std::string& key) {
    auto it = r.find(key);
    return it == r.end() ? std::string("(missing)") : it->second;
  };
  const std::pair<const char*, const char*> fixed[] = {
      {"info.result", "0"},
      {"info.copyright_terminated", "1"},
      {"info.last_byte_kept", "1"},
      {"info.functions", "2"},
      {"info.version", "1"},
      {"function0.result", "0"},
      {"function0.name", "OrvaEngine"},
      {"function0.description", "Orva Verurav Izidaz"},
      {"function0.args", "1"},
      {"function1.result", "0"},
      {"function1.name", "OrvaEngineEx"},
      {"function1.description", "Orva Engine Backtest"},
      {"function1.args", "1"},
      // Functions beyond the table fail and leave the caller's record alone.
      {"function-1.result", "1"},
      {"function-1.untouched", "1"},
      {"function2.result", "1"},
      {"function2.untouched", "1"},
  };
  for (const auto& [key, value] : fixed) EXPECT_EQ(at(key), value) << what << " " << key;

  for (int f = -1; f <= 2; ++f) {
    for (int a = -1; a <= 1; ++a) {
      const std::string key = "arg" + std::to_string(f) + "," + std::to_string(a);
      // Only argument 0 of functions 0 and 1 exists. The other ten of the twelve pairs must fail,
      // including a valid argument index on a bad function and the reverse.
      if ((f == 0 || f == 1) && a == 0) {
        EXPECT_EQ(at(key + ".result"), "0") << what << " " << key;
        EXPECT_EQ(at(key + ".type"), "3") << what << " " << key;
        EXPECT_EQ(at(key + ".name"), "Algorithm name") << what << " " << key;
        EXPECT_EQ(at(key + ".strings"), std::to_string(strings)) << what << " " << key;
      } else {
        EXPECT_EQ(at(key + ".result"), "1") << what << " " << key;
        EXPECT_EQ(at(key + ".untouched"), "1") << what << " " << key;
      }
    }
  }
  for (int f = 0; f <= 2; ++f) {
    for (int a = 0; a <= 1; ++a) {
      for (int s = -1; s <= strings; ++s) {
        const std::string key =
            "string" + std::to_string(f) + "," + std::to_string(a) + "," + std::to_string(s);
        // With 3 strings, indexes 0 to 2 of argument 0 are offered by functions 0 and 1, while -1
        // and 3 are refused. Function 2 and argument 1 refuse every index.
        const bool offered = f <= 1 && a == 0 && s >= 0 && s < strings;
        EXPECT_EQ(at(key + ".result"), offered ? "0" : "1") << what << " " << key;
        if (offered) {
          // The id equals the position in the offered list, so a solver dropped from the list must
          // not leave a hole in the ids.
          EXPECT_EQ(at(key + ".id"), std::to_string(s)) << what << " " << key;
          EXPECT_EQ(at(key + ".cleared"), "1") << what << " " << key;
          // Both functions offer the same strings.
          EXPECT_EQ(at(key + ".text"), at("string0,0," + std::to_string(s) + ".text")) << key;
        } else {
          EXPECT_EQ(at(key + ".untouched"), "1") << what << " " << key;
        }
      }
    }
  }
}

// Reads the strings of function 0 only, as expect_fixed_registration compares those of function 1
// with them. The at calls throw on a missing key, so the report must already be known to be
// complete.
std::vector<std::string> offered_keywords(const std::map<std::string, std::string>& r) {
  std::vector<std::string> out;
  const int n = std::stoi(r.at("strings"));
  for (int s = 0; s < n; ++s) out.push_back(r.at("string0,0," + std::to_string(s) + ".text"));
  return out;
}

TEST(PluginRegistration, WithoutAServerNoSolverIsOffered) {
  UserEnv env;  // nothing registered: the load launches nothing
  const std::string report = in_plugin_process(env, registration_report);
  const auto r = orva_test::parse_report(report);
  // Stops here on a failed child, because its text has no "strings" line and the r.at call below
  // would throw.
  ASSERT_EQ(report.find("child failed"), std::string::npos) << report;
  expect_fixed_registration(r, 0, "no server");
  EXPECT_EQ(r.at("strings"), "0");
}

TEST(PluginRegistration, EverySolverIndexThatAChartCanRunIsOffered) {
  const std::string three =
      "solver Naive 1 1 1 100 1 7 1 1 0 0\n"
      "solver Holt-Winters 1 1 1 100 1 7 1 1 0 0\n"
      "solver --- 1 1 1 100 1 7 1 1 0 0\n";
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> keywords;
    std::string global_library = "";  // loaded into the host's global scope first
  } cases[] = {
      {"one solver", "solver Only 1 1 1 100 1 7 1 1 0 0\n", {"Only"}},
      {"three solvers, hyphens removed", three, {"Naive", "HoltWinters", ""}},
      // A target solver needs known outputs that a chart never has: it is not offered, and the
      // positions close up behind it. A filter is.
      {"a target solver between a predictor and a filter",
       "solver Naive 1 1 1 100 1 7 1 1 0 0\n"
       "solver Ridge-Regression -1 1 1 100 1 7 1 1 0 0\n"
       "solver Moving-Average 0 0 1 100 1 7 1 1 0 0\n",
       {"Naive", "MovingAverage"}},
      // The host's own solver library (with no solver folder open, so no solvers) answers
      // nothing: the names come from the server, through OrvaLink.
      {"three solvers, the solver library in the host's global scope",
       three,
       {"Naive", "HoltWinters", ""},
       orva_test::build_path("lib/liborvacore.so")},
  };
  for (const Case& c : cases) {
    UserEnv env;
    env.use_fake_core(c.script);
    Server server(env);
    ASSERT_TRUE(server.listening()) << c.what;
    const std::string report = in_plugin_process(env, registration_report, c.global_library);
    ASSERT_EQ(report.find("child failed"), std::string::npos) << c.what << ": " << report;
    const auto r = orva_test::parse_report(report);
    expect_fixed_registration(r, static_cast<int>(c.keywords.size()), c.what);
    EXPECT_EQ(offered_keywords(r), c.keywords) << c.what;
  }
}

TEST(PluginRegistration, AFailedNameFetchLeavesNoGapAndNamesAreSpelledAsKeywords) {
  // Twenty rounds of five characters give 100, cut to 99. The result ends in "Ab c", and its
  // keyword is 20 times "Abc", 60 characters.
  const std::string name99 = [] {
    std::string s;
    while (s.size() < 99) s += "Ab c-";
    return s.substr(0, 99);
  }();
  const std::string name150(150, 'L');
  // Covers, in order, plain names, a failing fetch, a name with both separators, one made only of
  // separators, one of exactly 99 characters, one that is too long, and punctuation that must
  // survive.
  StubSolverServer stub({"Exponential Smoothing", "Holt-Winters Additive",
                         StubSolverServer::kFailingName, "A B-C", " - -", name99, name150,
                         "x & <y>"});
  ASSERT_TRUE(stub.listening());
  UserEnv env;
  const std::string report = in_plugin_process(env, registration_report);
  ASSERT_EQ(report.find("child failed"), std::string::npos) << report;
  const auto r = orva_test::parse_report(report);
  // Eight names less the failing one leave seven, numbered 0 to 6 without a gap, so "A B-C" moves
  // from server index 3 to string 2.
  expect_fixed_registration(r, 7, "stub server");
  // The name of separators alone still takes a place as an empty string, and the 150 letters come
  // back as 99.
  const std::vector<std::string> expected = {
      "ExponentialSmoothing", "HoltWintersAdditive", "ABC",  "",
      keyword_of(name99),     std::string(99, 'L'),  "x&<y>"};
  EXPECT_EQ(offered_keywords(r), expected);
  // Eight requests for seven strings also show that the failing name is not asked for twice and
  // that the registration calls send no requests of their own.
  EXPECT_EQ(stub.name_requests(), 8);  // every index, the last one included
}

}  // namespace
