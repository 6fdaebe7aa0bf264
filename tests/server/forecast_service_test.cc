// The forecast service function: what reaches the solver library from a request, and what the
// answer carries back.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace orva_test {
namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Seventeen significant digits are enough to read back the same double, so 0.1 is written as
// 0.10000000000000001. Infinities are spelled INF and -INF, as xsd:double wants, instead of the
// stream's own "inf".
std::string number(double v) {
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

// The declared size comes from the vector itself, so it matches the items sent; an empty vector
// gives double[0] with no items.
std::string array(const char* name, const std::vector<double>& values) {
  std::string xml = std::string("<") + name +
                    " xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[" +
                    std::to_string(values.size()) + "]\">";
  for (double v : values) xml += "<item xsi:type=\"xsd:double\">" + number(v) + "</item>";
  return xml + "</" + name + ">";
}

struct Request {
  std::string solver = "Alpha";
  // The buffers span inputs plus forecast, len + horizon, for each output: 15 values with these
  // defaults. The expected sizes in the tests follow from that sum.
  int inputs = 1, len = 10, outputs = 1, horizon = 5;
  // Unset means that the element is left out of the request, which is a different case from
  // sending it empty.
  std::optional<std::string> names, param;
  std::vector<double> in, out, var, dates;
  bool update = false;
};

// The four arrays are sent even when empty, while names and parameters appear only when set. Texts
// go in unescaped, so a caller must pass valid XML content, such as "&#10;" for a newline.
std::string forecast_envelope(const Request& r) {
  const std::string op = r.update ? "Solver-UpdateForecasts" : "Solver-CalculateForecasts";
  std::string input = "<iNumInputs>" + std::to_string(r.inputs) + "</iNumInputs><iInputLen>" +
                      std::to_string(r.len) + "</iInputLen><iNumOutputs>" +
                      std::to_string(r.outputs) + "</iNumOutputs><iForecastLen>" +
                      std::to_string(r.horizon) + "</iForecastLen>";
  if (r.names) input += "<sSeriesNames>" + *r.names + "</sSeriesNames>";
  if (r.param) input += "<sModelParam>" + *r.param + "</sModelParam>";
  input += "<usModelBuffer></usModelBuffer>";
  input += array("vdInputMatrix", r.in) + array("vdOutputMatrix", r.out) +
           array("vdVarianceMatrix", r.var) + array("vdDateTime", r.dates);
  return envelope("<Orva:" + op + "><sSolver>" + r.solver +
                  "</sSolver><Input xsi:type=\"Orva:CalcInput\">" + input + "</Input></Orva:" + op +
                  ">");
}

std::vector<double> ramp(int n, double from = 1) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

// The value of `field=` in the library's log line for the forecast call.
std::string logged(const std::string& log, const std::string& field) {
  // Starting at the forecast call skips log lines of earlier library calls. The text matches both
  // the Calculate and the Update function.
  const size_t call = log.find("Forecasts ");
  if (call == std::string::npos) return "<no call>";
  // The leading space and the equals sign keep "param" from matching "param_len", and "len" from
  // matching "model_len".
  const size_t at = log.find(" " + field + "=", call);
  if (at == std::string::npos) return "<no field>";
  // The 2 steps over the space and the equals sign: for "in", the value starts 4 characters after
  // the match.
  const size_t start = at + field.size() + 2;
  // A bracketed list runs through its closing bracket; another value stops at the first space or
  // newline, so a quoted text containing either would come back cut.
  const size_t end = log[start] == '[' ? log.find(']', start) + 1 : log.find_first_of(" \n", start);
  return log.substr(start, end - start);
}

// Uses number(), as the request does, so that a sent value and a logged one can be compared as
// text, digit for digit.
std::string list(const std::vector<double>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + number(values[i]);
  return out + "]";
}

std::vector<double> infs(int n) { return std::vector<double>(n, HUGE_VAL); }

// The first vector is taken by value, so appending changes a copy and not the caller's data.
std::vector<double> join(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Forecast : public ::testing::Test {
 protected:
  // Limits: MAXFC MINFC MININ MAXIN MINNI MAXNI MINNO MAXNO BUFLEN PARAMLEN
  void start(const std::string& extra = "") {
    // The fake library's script is written before the server starts. The numbers follow the order
    // of the limits above: Alpha has MAXFC 12, MAXNI 7, MAXNO 2, BUFLEN 16 and PARAMLEN 64. Lines
    // in `extra` set what the library does in a single test.
    env_.use_fake_core(
        "solver Alpha 12 1 3 100000 1 7 1 2 16 64\n"
        "solver Smooth 0 0 2 500 1 1 1 1 8 32\n"
        "solver Fit -1 -5 4 900 1 6 1 2 24 20\n" +
        extra);
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening());
  }
  HttpReply send(const Request& r) {
    // Clearing first means that log() afterwards shows just the calls made for this request.
    env_.clear_fake_log();
    return post(forecast_envelope(r));
  }
  std::string log() const { return env_.read_fake_log(); }
  // Declared before the server, which is built from it, so that it is destroyed after the server.
  UserEnv env_;
  std::unique_ptr<Server> server_;
};

// The buffer holds outputs x (iInputLen + iForecastLen) values, and whatever is not taken from the
// request is infinity. With two outputs that is 2 x 15 = 30: the target solver gets the first 10
// values sent, then 20 infinities, although all 30 were sent.
TEST_F(Forecast, KnownOutputsReachTheLibraryOnlyForTargetSolvers) {
  start();
  struct Case {
    const char* what;
    const char* solver;
    int outputs;
    std::vector<double> out;
    std::vector<double> expected;  // output buffer as the library received it
  } cases[] = {
      {"predictor ignores real outputs", "Alpha", 1, ramp(15, 100), infs(15)},
      {"filter ignores real outputs", "Smooth", 1, ramp(10, 100), infs(10)},
      {"target takes the first iInputLen of 15", "Fit", 1, ramp(15, 100),
       join(ramp(10, 100), infs(5))},
      {"target with only 4 known values", "Fit", 1, ramp(4, 100), join(ramp(4, 100), infs(11))},
      {"target with two outputs still takes only iInputLen", "Fit", 2, ramp(30, 100),
       join(ramp(10, 100), infs(20))},
  };
  for (const Case& c : cases) {
    Request r;
    r.solver = c.solver;
    r.outputs = c.outputs;
    r.horizon = std::string(c.solver) == "Smooth" ? 0 : 5;  // a filter forecasts nothing
    r.in = ramp(10);
    r.out = c.out;
    // The same values go in as variances, so both buffers are held to the same rule.
    r.var = c.out;
    ASSERT_EQ(send(r).status, 200) << c.what;
    EXPECT_EQ(logged(log(), "out"), list(c.expected)) << c.what;
    EXPECT_EQ(logged(log(), "var"), list(c.expected)) << c.what;
  }
}

TEST_F(Forecast, InputsDatesAndBuffersAsTheLibraryReceivesThem) {
  start();
  Request r;
  r.inputs = 2;
  r.len = 3;
  r.horizon = 2;
  r.in = {1, 2, 3, 4};  // two values short of 2 x 3
  r.dates = {10, 11};   // one value short of iInputLen
  // Longer than Alpha's PARAMLEN of 64 plus 1000, so the text must be cut to 1064.
  r.param = std::string(2000, 'p');
  r.names = "close&#10;open";
  ASSERT_EQ(send(r).status, 200);
  const std::string l = log();
  EXPECT_EQ(logged(l, "in"), "[1,2,3,4,INF,INF]") << "missing inputs hold the fill value";
  // The dates buffer covers the whole span, 3 + 2 = 5: two dates sent, then three fill values.
  EXPECT_EQ(logged(l, "dates"), "[10,11,INF,INF,INF]");
  EXPECT_EQ(logged(l, "out"), list(infs(5)));
  EXPECT_EQ(logged(l, "model_len"), "16");
  EXPECT_EQ(logged(l, "model_zero"), "1");
  EXPECT_EQ(logged(l, "param_len"), "1064") << "P + 1000";
  EXPECT_EQ(logged(l, "param_len_used"), "1064") << "a longer text is cut to P + 1000";
  // Searched for in the whole log because the character reference has become a real newline, where
  // logged() would stop.
  EXPECT_TRUE(has(l, "names=\"close\nopen\""));
}

TEST_F(Forecast, WithoutDatesTheLibraryGetsNullAndTheAnswerHasNone) {
  start("output 7\nparam alpha=0.5\n");
  Request r;
  r.in = ramp(10);
  const HttpReply reply = send(r);
  ASSERT_EQ(reply.status, 200);
  // An empty date array reaches the library as a null pointer, not as a buffer of infinities.
  // Missing names are null too, but a missing parameter text arrives as an empty string.
  EXPECT_EQ(logged(log(), "dates"), "null");
  EXPECT_EQ(logged(log(), "names"), "null");
  EXPECT_EQ(logged(log(), "param"), "\"\"");
  EXPECT_EQ(array_items(reply.body, "vdOutputMatrix"), std::vector<double>(15, 7.0));
  EXPECT_EQ(array_items(reply.body, "vdVarianceMatrix"), std::vector<double>(15, 7.0));
  EXPECT_TRUE(has(
      reply.body,
      "<vdDateTime xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[0]\"></vdDateTime>"))
      << reply.body;
  EXPECT_TRUE(has(reply.body, "<sModelParam>alpha=0.5</sModelParam>"));
  // The tag is left unclosed in the search, so that an empty or attributed element would be found
  // as well.
  EXPECT_FALSE(has(reply.body, "<sSeriesNames"));
  EXPECT_FALSE(has(reply.body, "<usModelBuffer"));
}

TEST_F(Forecast, AnswerCarriesSpanDatesNamesAndAnEmptyParamText) {
  start("output 1.5\nforecast-date 99\nnames ab\n");
  Request r;
  r.in = ramp(10);
  r.dates = ramp(10, 1000);
  r.names = "series";
  const HttpReply reply = send(r);
  ASSERT_EQ(reply.status, 200);
  // The ten dates sent come back unchanged, followed by the library's 99 for each of the five
  // forecast steps.
  EXPECT_EQ(array_items(reply.body, "vdDateTime"),
            join(ramp(10, 1000), std::vector<double>(5, 99)));
  // The request said "series"; the answer carries the text that the library wrote.
  EXPECT_TRUE(has(reply.body, "<sSeriesNames>ab</sSeriesNames>")) << reply.body;
  EXPECT_TRUE(has(reply.body, "<sModelParam/>")) << "present even when empty";
  // Record order on the wire.
  const size_t names = reply.body.find("<sSeriesNames>");
  const size_t param = reply.body.find("<sModelParam/>");
  const size_t out = reply.body.find("<vdOutputMatrix");
  const size_t var = reply.body.find("<vdVarianceMatrix");
  const size_t dates = reply.body.find("<vdDateTime");
  EXPECT_LT(names, param);
  EXPECT_LT(param, out);
  EXPECT_LT(out, var);
  EXPECT_LT(var, dates);
  EXPECT_TRUE(has(reply.body, "<Orva:CalcOutput>"))
      << "the record is the response element, untyped";
}

// Without a forecast-date line in the script, the five places after the sent dates keep their fill
// value.
TEST_F(Forecast, DatesTheLibraryLeavesAloneStayInfinite) {
  start();
  Request r;
  r.in = ramp(10);
  r.dates = ramp(10, 1000);
  const HttpReply reply = send(r);
  EXPECT_EQ(array_items(reply.body, "vdDateTime"), join(ramp(10, 1000), infs(5)));
}

// Does not use the fixture, because each result needs its own script and a freshly started server.
TEST(ForecastFailures, EveryLibraryFailureIsTheEmptyRecord) {
  for (const char* result : {"0", "2", "-1", "throw"}) {
    UserEnv env;
    // The script also sets an output value, so empty arrays in the answer show that a failed
    // call's values are not passed on.
    env.use_fake_core(std::string("solver Alpha 12 1 3 1000 1 7 1 2 16 64\noutput 3\nresult ") +
                      result + "\n");
    Server server(env);
    ASSERT_TRUE(server.listening());
    Request r;
    r.in = ramp(10);
    r.dates = ramp(10);
    r.names = "x";
    const HttpReply reply = post(forecast_envelope(r));
    EXPECT_EQ(reply.status, 200) << result;
    // The record opens directly with vdOutputMatrix: on failure both the names and the parameter
    // text are absent, although names were sent.
    EXPECT_TRUE(has(
        reply.body,
        "<Orva:CalcOutput>"
        "<vdOutputMatrix xsi:type=\"SOAP-ENC:Array\" "
        "SOAP-ENC:arrayType=\"xsd:double[0]\"></vdOutputMatrix>"
        "<vdVarianceMatrix xsi:type=\"SOAP-ENC:Array\" "
        "SOAP-ENC:arrayType=\"xsd:double[0]\"></vdVarianceMatrix>"
        "<vdDateTime xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[0]\"></vdDateTime>"
        "</Orva:CalcOutput>"))
        << result << ": " << reply.body;
    // The server is still there for the next client.
    EXPECT_EQ(post(envelope("<Orva:Server-Stop><iDummy>0</iDummy></Orva:Server-Stop>")).status,
              200);
    // Waiting for the exit also ends this server before the next round starts another.
    EXPECT_EQ(server.process().wait_exit(10), 0) << result;
  }
}

TEST_F(Forecast, UpdateCallsTheUpdateFunction) {
  start("output 2\n");
  Request r;
  r.in = ramp(10);
  r.update = true;
  r.param = "level=3";
  const HttpReply reply = send(r);
  ASSERT_EQ(reply.status, 200);
  EXPECT_TRUE(has(log(), "NXSolverUpdateForecasts \"Alpha\""));
  // logged() accepts either function, so the name of the one called has to be checked apart.
  EXPECT_FALSE(has(log(), "NXSolverCalculateForecasts"));
  EXPECT_EQ(logged(log(), "param"), "\"level=3\"");
  EXPECT_EQ(array_items(reply.body, "vdOutputMatrix").size(), 15u);
}

TEST_F(Forecast, ThousandsOfValuesRoundTripWithInfinity) {
  start();
  Request r;
  r.inputs = 2;
  r.len = 2500;
  r.horizon = 12;
  // 2 x 2500 values; steps of one from -2500.25 are exact in binary, and the three set below are
  // the harder ones.
  r.in = ramp(5000, -2500.25);
  r.in[17] = HUGE_VAL;
  r.in[4000] = 1e-300;
  r.in[4001] = 0.1;
  r.dates = ramp(2500, 40000);
  const HttpReply reply = send(r);
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(logged(log(), "in"), list(r.in));
  const std::vector<double> dates = array_items(reply.body, "vdDateTime");
  // 2500 inputs + 12 forecasts, the most that Alpha's MAXFC allows. The last index is a forecast
  // date, which the library left at infinity.
  ASSERT_EQ(dates.size(), 2512u);
  EXPECT_TRUE(std::isinf(dates[2511]));
  EXPECT_EQ(dates[0], 40000);
  EXPECT_EQ(array_items(reply.body, "vdOutputMatrix"), infs(2512)) << "the library wrote nothing";
  EXPECT_TRUE(has(reply.body, "<item xsi:type=\"xsd:double\">INF</item>"));
}

}  // namespace
}  // namespace orva_test
