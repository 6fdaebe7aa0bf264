// The forecast calls: what the request carries (fill values, the target rule, texts and model
// bytes), what is copied back and within which bounds, the result codes, the auto-start before
// the call, and many callers at once.
#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/launched_servers.h"
#include "tests/support/launcher.h"
#include "tests/support/link_api.h"
#include "tests/support/recording_listener.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

const double kInf = HUGE_VAL;
const std::vector<std::string> kForecastExchanges = {
    "Solver-MaxForecastLen", "Server-IsActive", "Server-IsActive", "Solver-CalculateForecasts"};

std::vector<double> ramp(int n, double from) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

std::vector<double> repeat(int n, double value) { return std::vector<double>(n, value); }

std::vector<double> join(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string array_xml(const char* name, const std::vector<double>& values) {
  std::ostringstream xml;
  xml.precision(17);
  xml << "<" << name << " xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double["
      << values.size() << "]\">";
  for (double v : values) {
    xml << "<item xsi:type=\"xsd:double\">";
    if (std::isinf(v))
      xml << (v > 0 ? "INF" : "-INF");
    else
      xml << v;
    xml << "</item>";
  }
  xml << "</" << name << ">";
  return xml.str();
}

struct Answer {
  std::optional<std::string> names, param;
  std::vector<double> out, var, dates;
};

std::string calc_output(const Answer& a) {
  std::string xml = "<Orva:CalcOutput>";
  if (a.names) xml += "<sSeriesNames>" + *a.names + "</sSeriesNames>";
  if (a.param) xml += "<sModelParam>" + *a.param + "</sModelParam>";
  return xml + array_xml("vdOutputMatrix", a.out) + array_xml("vdVarianceMatrix", a.var) +
         array_xml("vdDateTime", a.dates) + "</Orva:CalcOutput>";
}

// A listener that answers the length query with `max_forecast_len` and both forecast operations
// with `answer`.
RecordingListener::Answer forecast_script(int max_forecast_len, const Answer& answer) {
  return scripted(
      {{"Solver-MaxForecastLen", count_response("Solver-MaxForecastLen", max_forecast_len)},
       {"Solver-CalculateForecasts", calc_output(answer)},
       {"Solver-UpdateForecasts", calc_output(answer)}});
}

std::string text_of(const RecordedRequest& r, const std::string& element) {
  std::string text;
  return element_text(r.body, element, &text) ? text : "<absent>";
}

// The caller's side of one call, with sentinel values after every array so that a write beyond
// its size shows.
struct Call {
  static constexpr double kSentinel = -12345;
  static constexpr int kSlack = 8;
  std::string solver = "Alpha";
  int inputs = 1, len = 10, outputs = 1, horizon = 5;
  std::vector<double> in = ramp(10, 1);
  std::vector<double> out, var, dates;
  bool with_out = true, with_var = true, with_dates = true;
  std::optional<std::string> names;
  std::vector<unsigned char> model;
  bool with_model = false;
  int model_len = 0;
  int param_len = 0;
  std::vector<char> param;  // param_len bytes + slack, when given
  bool with_param = false;

  Call() { size_arrays(); }
  void size_arrays() {
    const size_t span = static_cast<size_t>(len + horizon);
    out.assign(static_cast<size_t>(outputs) * span + kSlack, 7);
    var.assign(out.size(), 0.7);
    dates.assign(span + kSlack, 0);
    for (size_t i = 0; i < span; ++i) dates[i] = 100 + static_cast<double>(i);
    for (size_t i = out.size() - kSlack; i < out.size(); ++i) out[i] = var[i] = kSentinel;
    for (size_t i = span; i < dates.size(); ++i) dates[i] = kSentinel;
  }
  void set_param(int capacity, const std::string& text) {
    with_param = true;
    param_len = capacity;
    param.assign(static_cast<size_t>(capacity) + kSlack, '#');
    std::memcpy(param.data(), text.c_str(), text.size() + 1);
  }
  int run(const LinkApi& nx, bool update = false) {
    std::vector<char> name_buffer;
    if (names) name_buffer.assign(names->c_str(), names->c_str() + names->size() + 1);
    const auto fn = update ? nx.NXSolverUpdateForecasts : nx.NXSolverCalculateForecasts;
    const int r =
        fn(solver.c_str(), inputs, len, in.data(), outputs, horizon,
           with_out ? out.data() : nullptr, with_var ? var.data() : nullptr,
           with_dates ? dates.data() : nullptr, names ? name_buffer.data() : nullptr, model_len,
           with_model ? model.data() : nullptr, param_len, with_param ? param.data() : nullptr);
    if (names) names = std::string(name_buffer.data());
    return r;
  }
  std::vector<double> out_values() const { return {out.begin(), out.end() - kSlack}; }
  std::vector<double> var_values() const { return {var.begin(), var.end() - kSlack}; }
  std::vector<double> date_values() const { return {dates.begin(), dates.end() - kSlack}; }
  bool sentinels_intact() const {
    for (size_t i = 1; i <= kSlack; ++i)
      if (out[out.size() - i] != kSentinel || var[var.size() - i] != kSentinel ||
          dates[dates.size() - i] != kSentinel)
        return false;
    return true;
  }
};

class LinkForecastTest : public ::testing::Test {
 protected:
  // Loaded while a server answers, so that the load's auto-start holds nothing off.
  static void SetUpTestSuite() {
    RecordingListener answering(scripted({}));
    link_api();
  }
  void SetUp() override { use_in_process(env_); }

  const LinkApi& nx = link_api();
  UserEnv env_;
};

TEST_F(LinkForecastTest, APredictorGetsFillValuesForEveryOutputAndTheCallersTimeStamps) {
  Answer answer{std::nullopt, std::nullopt, repeat(15, 5), repeat(15, 0.5), ramp(15, 200)};
  RecordingListener listener(forecast_script(20, answer));
  ASSERT_TRUE(listener.listening());
  Call call;

  EXPECT_EQ(call.run(nx), 1);

  EXPECT_EQ(listener.operations(), kForecastExchanges);
  const RecordedRequest r = listener.last("Solver-CalculateForecasts");
  EXPECT_EQ(text_of(listener.last("Solver-MaxForecastLen"), "sSolver"), "Alpha");
  EXPECT_EQ(text_of(r, "sSolver"), "Alpha");
  EXPECT_EQ(text_of(r, "iNumInputs"), "1");
  EXPECT_EQ(text_of(r, "iInputLen"), "10");
  EXPECT_EQ(text_of(r, "iNumOutputs"), "1");
  EXPECT_EQ(text_of(r, "iForecastLen"), "5");
  EXPECT_EQ(array_items(r.body, "vdInputMatrix"), ramp(10, 1));
  EXPECT_EQ(array_items(r.body, "vdOutputMatrix"), repeat(15, kInf))
      << "a predictor's known values stay home";
  EXPECT_EQ(array_items(r.body, "vdVarianceMatrix"), repeat(15, kInf));
  EXPECT_EQ(array_items(r.body, "vdDateTime"), ramp(10, 100));
  EXPECT_EQ(text_of(r, "sSeriesNames"), "<absent>");
  EXPECT_EQ(text_of(r, "sModelParam"), "<absent>");
  EXPECT_EQ(text_of(r, "usModelBuffer"), "");

  EXPECT_EQ(call.out_values(), repeat(15, 5));
  EXPECT_EQ(call.var_values(), repeat(15, 0.5));
  EXPECT_EQ(call.date_values(), ramp(15, 200));
  EXPECT_TRUE(call.sentinels_intact());
}

TEST_F(LinkForecastTest, WithoutTimeStampsTheRequestCarriesFillValuesAndNoneComeBack) {
  Answer answer{std::nullopt, std::nullopt, repeat(15, 5), repeat(15, 0.5), ramp(15, 200)};
  RecordingListener listener(forecast_script(20, answer));
  Call call;
  call.with_dates = false;

  EXPECT_EQ(call.run(nx), 1);
  EXPECT_EQ(array_items(listener.last("Solver-CalculateForecasts").body, "vdDateTime"),
            repeat(10, kInf));
  EXPECT_EQ(call.date_values(), ramp(15, 100)) << "the caller's array was not passed";
}

// A target solver (negative maximum forecast length) gets the caller's known values of the input
// period, and only those: the first iInputLen values, whatever the number of outputs.
TEST_F(LinkForecastTest, ATargetSolverGetsTheInputPeriodOfTheKnownValues) {
  Answer answer{std::nullopt, std::nullopt, repeat(30, 5), repeat(30, 0.5), {}};
  RecordingListener listener(forecast_script(-1, answer));
  const struct {
    const char* name;
    int outputs;
    bool with_known;
    std::vector<double> sent_out, sent_var;
  } cases[] = {
      {"one output", 1, true, join(repeat(10, 7), repeat(5, kInf)),
       join(repeat(10, 0.7), repeat(5, kInf))},
      {"two outputs", 2, true, join(repeat(10, 7), repeat(20, kInf)),
       join(repeat(10, 0.7), repeat(20, kInf))},
      {"no known values", 1, false, repeat(15, kInf), repeat(15, kInf)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call call;
    call.outputs = c.outputs;
    call.size_arrays();
    call.with_out = call.with_var = c.with_known;

    EXPECT_EQ(call.run(nx), 1);
    const RecordedRequest r = listener.last("Solver-CalculateForecasts");
    EXPECT_EQ(array_items(r.body, "vdOutputMatrix"), c.sent_out);
    EXPECT_EQ(array_items(r.body, "vdVarianceMatrix"), c.sent_var);
  }
}

// The caller's arrays receive as many values as came back, never more than their sizes.
TEST_F(LinkForecastTest, ValuesAreCopiedBackWithinTheCallersSizes) {
  const struct {
    const char* name;
    Answer answer;
    std::vector<double> out, var, dates;
  } cases[] = {
      {"more than the sizes",
       {std::nullopt, std::nullopt, ramp(20, 1), ramp(20, 31), ramp(20, 61)},
       ramp(15, 1),
       ramp(15, 31),
       ramp(15, 61)},
      {"fewer than the sizes",
       {std::nullopt, std::nullopt, ramp(7, 1), ramp(3, 31), ramp(12, 61)},
       join(ramp(7, 1), repeat(8, 7)),
       join(ramp(3, 31), repeat(12, 0.7)),
       join(ramp(12, 61), ramp(3, 112))},
      {"no time stamps",
       {std::nullopt, std::nullopt, ramp(15, 1), ramp(15, 31), {}},
       ramp(15, 1),
       ramp(15, 31),
       ramp(15, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingListener listener(forecast_script(20, c.answer));
    Call call;

    EXPECT_EQ(call.run(nx), 1);
    EXPECT_EQ(call.out_values(), c.out);
    EXPECT_EQ(call.var_values(), c.var);
    EXPECT_EQ(call.date_values(), c.dates);
    EXPECT_TRUE(call.sentinels_intact());
  }
}

// The series names come back no longer than they went out; the parameter text comes back with its
// terminator and the bytes after it stay as they were. As in the solver library, a returned
// parameter text that does not fit refuses the whole call (-5, nothing written), and a capacity of
// 0 or less means no parameter buffer: nothing is sent and nothing written.
TEST_F(LinkForecastTest, TextsAreCopiedBackWithinTheCallersBuffers) {
  const std::string untouched = std::string("initial\0", 8) + "########";
  const struct {
    const char* name;
    std::optional<std::string> names_back, param_back;
    int capacity;
    int result;
    std::string names, param_bytes;  // param_bytes: the capacity bytes and the slack after them
    std::string param_sent;
  } cases[] = {
      {"short texts", "xy", "abc", 8, 1, "xy", std::string("abc\0ial\0", 8) + "########",
       "initial"},
      {"long names", "ABCDEFGHIJ", "abc", 8, 1, "ABCDEF", std::string("abc\0ial\0", 8) + "########",
       "initial"},
      {"a parameter text too long", "xy", "01234567", 8, -5, "abcdef", untouched, "initial"},
      {"texts of the exact size", "UVWXYZ", "0123456", 8, 1, "UVWXYZ",
       std::string("0123456\0", 8) + "########", "initial"},
      {"no texts back", std::nullopt, std::nullopt, 8, 1, "abcdef", untouched, "initial"},
      {"no capacity", "xy", "abc", 0, 1, "xy", untouched, "<absent>"},
      {"a negative capacity", "xy", "0123456789", -1, 1, "xy", untouched, "<absent>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer answer{c.names_back, c.param_back, repeat(15, 5), repeat(15, 0.5), {}};
    RecordingListener listener(forecast_script(20, answer));
    Call call;
    call.names = "abcdef";
    call.set_param(8, "initial");
    call.param_len = c.capacity;
    const std::vector<double> out_before = call.out_values();

    EXPECT_EQ(call.run(nx), c.result);
    EXPECT_EQ(*call.names, c.names);
    EXPECT_EQ(std::string(call.param.begin(), call.param.end()), c.param_bytes);
    if (c.result != 1) {
      EXPECT_EQ(call.out_values(), out_before);
    }
    const RecordedRequest r = listener.last("Solver-CalculateForecasts");
    EXPECT_EQ(text_of(r, "sSeriesNames"), "abcdef");
    EXPECT_EQ(text_of(r, "sModelParam"), c.param_sent);
  }
}

// Whatever bytes a caller's texts hold come back to it as they were: well-formed UTF-8 travels as
// it is, anything else (a Windows-1252 text, bytes that are no text at all) as one character per
// byte; the answer's texts, which echo what went, are turned back the same way.
TEST_F(LinkForecastTest, TextsComeBackByteForByte) {
  const struct {
    const char* name;
    std::string text, wire;
  } cases[] = {
      {"UTF-8", "Soci\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "Soci\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
      {"Windows-1252", "Soci\xE9t\xE9 \x80", "Soci\xC3\xA9t\xC3\xA9 \xC2\x80"},
      {"neither", "\xFF\xFE ok \xC3", "\xC3\xBF\xC3\xBE ok \xC3\x83"},
      {"ASCII", "Close\nOpen", "Close\nOpen"},
  };
  // The answer echoes the texts of the request as they came.
  const RecordingListener::Answer others = forecast_script(20, Answer{});
  const RecordingListener::Answer echo = [&](const RecordedRequest& r) {
    if (r.operation() != "Solver-CalculateForecasts") return others(r);
    return soap_answer(calc_output(Answer{text_of(r, "sSeriesNames"),
                                          text_of(r, "sModelParam"),
                                          repeat(15, 5),
                                          repeat(15, 0.5),
                                          {}}));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingListener listener(echo);
    Call call;
    call.names = c.text;
    call.set_param(64, c.text);
    EXPECT_EQ(call.run(nx), 1);
    const RecordedRequest r = listener.last("Solver-CalculateForecasts");
    EXPECT_EQ(text_of(r, "sSeriesNames"), c.wire);
    EXPECT_EQ(text_of(r, "sModelParam"), c.wire);
    EXPECT_EQ(*call.names, c.text);
    EXPECT_EQ(std::string(call.param.data()), c.text);
  }
}

TEST_F(LinkForecastTest, ModelBytesTravelAsBase64AndAreNeverWritten) {
  Answer answer{std::nullopt, std::nullopt, repeat(15, 5), repeat(15, 0.5), {}};
  RecordingListener listener(forecast_script(20, answer));
  const struct {
    bool with_model;
    int length;
    std::string text;
  } cases[] = {{false, 5, ""}, {true, 0, ""}, {true, 3, "TWFu"}, {true, 4, "TWFueQ=="}};
  for (const auto& c : cases) {
    SCOPED_TRACE("model of " + std::to_string(c.length) + (c.with_model ? " bytes" : " (null)"));
    Call call;
    call.model = {'M', 'a', 'n', 'y'};
    call.with_model = c.with_model;
    call.model_len = c.length;

    EXPECT_EQ(call.run(nx), 1);
    EXPECT_EQ(text_of(listener.last("Solver-CalculateForecasts"), "usModelBuffer"), c.text);
    EXPECT_EQ(call.model, (std::vector<unsigned char>{'M', 'a', 'n', 'y'}));
  }
}

TEST_F(LinkForecastTest, UpdateSendsTheUpdateOperation) {
  Answer answer{std::nullopt, "fitted", repeat(15, 5), repeat(15, 0.5), {}};
  RecordingListener listener(forecast_script(20, answer));
  Call call;
  call.set_param(16, "given");

  EXPECT_EQ(call.run(nx, true), 1);
  EXPECT_EQ(listener.operations().back(), "Solver-UpdateForecasts");
  EXPECT_EQ(text_of(listener.last("Solver-UpdateForecasts"), "sModelParam"), "given");
  EXPECT_STREQ(call.param.data(), "fitted");
}

// A failed forecast exchange returns the runtime's own status, and nothing of the caller's changes.
// A Client fault, whose status would read as success, has a code of its own.
TEST_F(LinkForecastTest, AFailedForecastExchangeReturnsTheRuntimesStatus) {
  const struct {
    const char* name;
    std::string reply;
    int status;
  } cases[] = {
      {"client fault", fault_answer("SOAP-ENV:Client", "bad request"), ORVA_LINK_CLIENT_FAULT},
      {"server fault", fault_answer("SOAP-ENV:Server", "broken"), SOAP_SVR_FAULT},
      {"closed unanswered", "", SOAP_EOF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = forecast_script(20, {});
    RecordingListener listener([&](const RecordedRequest& r) {
      return r.operation() == "Solver-CalculateForecasts" ? c.reply : before(r);
    });
    Call call;
    call.names = "names";
    call.set_param(8, "initial");
    const Call untouched = call;

    EXPECT_EQ(call.run(nx), c.status);
    EXPECT_NE(c.status, 0);
    EXPECT_NE(c.status, 1) << "no failed exchange reads as success";
    EXPECT_EQ(call.out, untouched.out);
    EXPECT_EQ(call.var, untouched.var);
    EXPECT_EQ(call.dates, untouched.dates);
    EXPECT_EQ(call.param, untouched.param);
    EXPECT_EQ(call.names, untouched.names);
  }
}

TEST_F(LinkForecastTest, CallsThatCannotBeMadeAreZeroWithoutAnyExchange) {
  RecordingListener listener(forecast_script(20, {}));
  ASSERT_TRUE(listener.listening());
  std::vector<double> in(10, 1), out(15), var(15);

  EXPECT_EQ(nx.NXSolverCalculateForecasts(nullptr, 1, 10, in.data(), 1, 5, out.data(), var.data(),
                                          nullptr, nullptr, 0, nullptr, 0, nullptr),
            0);
  EXPECT_EQ(nx.NXSolverUpdateForecasts("Alpha", 1, 10, nullptr, 1, 5, out.data(), var.data(),
                                       nullptr, nullptr, 0, nullptr, 0, nullptr),
            0);
  // More values than any request can carry (65536 x 65536 inputs).
  EXPECT_EQ(nx.NXSolverCalculateForecasts("Alpha", 65536, 65536, in.data(), 1, 5, out.data(),
                                          var.data(), nullptr, nullptr, 0, nullptr, 0, nullptr),
            0);
  EXPECT_TRUE(listener.requests().empty());
}

// The solver fails on the server: an empty answer, result 0, and nothing of the caller's changes.
TEST_F(LinkForecastTest, AFailingSolverLeavesTheCallersDataAlone) {
  env_.use_fake_core("solver Alpha 20 1 1 100 1 1 1 1 0 64\nresult 0\n");
  use_in_process(env_);
  Server server(env_);
  ASSERT_TRUE(server.listening());
  Call call;
  call.names = "names";
  call.set_param(8, "initial");
  const Call untouched = call;

  EXPECT_EQ(call.run(nx), 0);
  EXPECT_EQ(call.out, untouched.out);
  EXPECT_EQ(call.var, untouched.var);
  EXPECT_EQ(call.dates, untouched.dates);
  EXPECT_EQ(call.param, untouched.param);
  EXPECT_EQ(call.names, untouched.names);
}

// A call with no server waits for the start and fails. That start, which found no server even
// after its wait, holds off the starts of the next ten seconds: their calls fail at once, without
// launching or waiting (but a server that answers is used); the first call after that launches the
// registered program and waits again. The call that succeeds in the end leaves no hold-off behind.
TEST_F(LinkForecastTest, WithNoServerAndNothingRegisteredTheCallFailsAfterTheWait) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  Call call;
  const auto start = Clock::now();

  EXPECT_EQ(call.run(nx), 0);
  const auto failed_at = Clock::now();
  EXPECT_GE(failed_at - start, milliseconds(1000));
  EXPECT_EQ(call.out_values(), repeat(15, 7));

  env_.use_fake_core("solver Alpha 20 0 1 100 1 1 1 1 0 64\noutput 3\n");
  use_in_process(env_);
  Launcher launcher(env_.root().file("the server"), env_.root().file("launches.log"), true);
  register_server_path(env_, launcher.path());
  LaunchedServers servers(env_);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("held-off call " + std::to_string(i));
    const auto before = Clock::now();
    EXPECT_EQ(call.run(nx), 0);
    EXPECT_LT(Clock::now() - before, milliseconds(1000)) << "no wait";
  }
  {
    RecordingListener listener(forecast_script(20, {{}, {}, repeat(15, 5), repeat(15, 0.5), {}}));
    EXPECT_EQ(call.run(nx), 1) << "a server that answers is used at once";
  }
  EXPECT_TRUE(launcher.starts().empty());
  ASSERT_LT(Clock::now() - failed_at, std::chrono::seconds(10)) << "the calls above were held off";

  std::this_thread::sleep_until(failed_at + std::chrono::seconds(10));
  Call after;
  const auto before = Clock::now();
  EXPECT_EQ(after.run(nx), 1);
  EXPECT_GE(Clock::now() - before, milliseconds(1000)) << "the start waited again";
  EXPECT_EQ(launcher.starts(), std::vector<std::string>{"launched 0"});
  EXPECT_EQ(after.out_values(), repeat(15, 3));
}

// With no server the call starts the registered one and goes on. The length query ran before the
// start, so in that call even a target solver counts as none; the next call sends its known values.
TEST_F(LinkForecastTest, WithNoServerTheCallStartsTheRegisteredServer) {
  env_.use_fake_core("solver Alpha -1 0 1 100 1 1 1 1 0 64\noutput 3\n");
  use_in_process(env_);
  Launcher launcher(env_.root().file("the server"), env_.root().file("launches.log"), true);
  register_server_path(env_, launcher.path());
  LaunchedServers servers(env_);

  Call first;
  EXPECT_EQ(first.run(nx), 1);
  EXPECT_EQ(launcher.starts(), std::vector<std::string>{"launched 0"});
  EXPECT_EQ(first.out_values(), repeat(15, 3));
  const std::string log = env_.read_fake_log();
  EXPECT_NE(log.find("out=[" + std::string("INF,INF,INF,INF,INF,INF,INF,INF,INF,INF,") +
                     "INF,INF,INF,INF,INF]"),
            std::string::npos)
      << log;

  env_.clear_fake_log();
  Call second;
  EXPECT_EQ(second.run(nx), 1);
  EXPECT_NE(env_.read_fake_log().find("out=[7,7,7,7,7,7,7,7,7,7,INF,INF,INF,INF,INF]"),
            std::string::npos)
      << env_.read_fake_log();
  EXPECT_EQ(launcher.starts().size(), 1u) << "a running server is not started again";
}

// Large inputs have their text made while the checks before the forecast are exchanged, taking
// the text of the values that the call before sent near the same place: every call's request
// carries its own values, bit for bit, in the same order, whether its series repeat the last
// call's with one more value each (as a walk-forward's do), have values changed, are shorter, or
// are new altogether.
TEST_F(LinkForecastTest, LargeInputsTravelExactlyCallAfterCall) {
  constexpr int kInputs = 3, kLen = 3000, kHorizon = 1;
  Answer answer{
      std::nullopt, std::nullopt, repeat(kLen + kHorizon, 5), repeat(kLen + kHorizon, 0.5), {}};
  RecordingListener listener(forecast_script(20, answer));
  std::mt19937_64 random(7);
  const auto random_values = [&](int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t bits = random();
      double x;
      std::memcpy(&x, &bits, sizeof x);
      v.push_back(std::isfinite(x) ? x : i * 0.1);
    }
    return v;
  };
  std::vector<std::vector<double>> series(kInputs);
  const struct {
    const char* what;
    int len;
    bool fresh;    // new series altogether
    bool changed;  // some values changed in place
  } rounds[] = {{"new series", kLen, true, false},
                {"one more value each", kLen + 1, false, false},
                {"one more value each", kLen + 2, false, false},
                {"values changed", kLen + 2, false, true},
                {"two values shorter", kLen, false, false},
                {"new series", kLen, true, false}};
  for (const auto& round : rounds) {
    if (round.fresh)
      for (std::vector<double>& s : series) s = random_values(kLen + 8);
    if (round.changed)
      for (std::vector<double>& s : series)
        for (int i = 5; i < kLen; i += 211) s[i] = -s[i] * 0.5;
    Call call;
    call.inputs = kInputs;
    call.len = round.len;
    call.horizon = kHorizon;
    call.in.clear();
    for (const std::vector<double>& s : series)
      call.in.insert(call.in.end(), s.begin(), s.begin() + round.len);
    call.size_arrays();
    ASSERT_EQ(call.run(nx), 1) << round.what;
    EXPECT_EQ(array_items(listener.last("Solver-CalculateForecasts").body, "vdInputMatrix"),
              call.in)
        << round.what;
  }
}

// Runs forecast(t, &out, &var) for every t in [0, threads), one at a time, and then on `threads`
// threads at once, `rounds` times on each: every call at once must give what it gave alone.
template <typename Forecast>
void expect_the_same_at_once(int threads, int rounds, Forecast forecast) {
  std::vector<std::vector<double>> expected_out(threads), expected_var(threads);
  for (int t = 0; t < threads; ++t) ASSERT_EQ(forecast(t, &expected_out[t], &expected_var[t]), 1);

  std::vector<int> wrong(threads, 0);
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&, t] {
      for (int round = 0; round < rounds; ++round) {
        std::vector<double> out, var;
        if (forecast(t, &out, &var) != 1 || out != expected_out[t] || var != expected_var[t])
          ++wrong[t];
      }
    });
  }
  for (std::thread& thread : running) thread.join();
  for (int t = 0; t < threads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// Sixteen threads at once, each with a series of its own, all get what they get one at a time.
TEST_F(LinkForecastTest, SixteenThreadsAtOnceAllGetCorrectResults) {
  Server server(env_);
  ASSERT_TRUE(server.listening());
  constexpr int kLen = 60, kHorizon = 5;
  const char* const kSolvers[] = {"Holt Linear Trend", "Exponential Smoothing", "Naive", "Theta"};
  auto series = [](int t) {
    std::vector<double> v(kLen);
    for (int i = 0; i < kLen; ++i) v[i] = 50 + 5 * t + 0.4 * i + 2 * std::sin(0.7 * i + t);
    return v;
  };
  expect_the_same_at_once(16, 3, [&](int t, std::vector<double>* out, std::vector<double>* var) {
    const std::vector<double> in = series(t);
    out->assign(kLen + kHorizon, kInf);
    var->assign(kLen + kHorizon, kInf);
    return nx.NXSolverCalculateForecasts(kSolvers[t % 4], 1, kLen, in.data(), 1, kHorizon,
                                         out->data(), var->data(), nullptr, nullptr, 0, nullptr, 0,
                                         nullptr);
  });
}

// Calls large enough for the threads that write and read their arrays: one call at a time has
// the crew that stays between calls, the others at once their own.
TEST_F(LinkForecastTest, LargeCallsOnSeveralThreadsAtOnceAllGetCorrectResults) {
  Server server(env_);
  ASSERT_TRUE(server.listening());
  constexpr int kSeries = 3, kLen = 2500, kHorizon = 1;
  expect_the_same_at_once(4, 3, [&](int t, std::vector<double>* out, std::vector<double>* var) {
    std::vector<double> in(kSeries * kLen);
    for (int i = 0; i < kSeries * kLen; ++i) in[i] = 100 + 10 * t + std::sin(0.01 * i * (t + 1));
    out->assign(kSeries * (kLen + kHorizon), kInf);
    var->assign(kSeries * (kLen + kHorizon), kInf);
    return nx.NXSolverCalculateForecasts("Naive", kSeries, kLen, in.data(), kSeries, kHorizon,
                                         out->data(), var->data(), nullptr, nullptr, 0, nullptr, 0,
                                         nullptr);
  });
}

}  // namespace
}  // namespace orva_test
