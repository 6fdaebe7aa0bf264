// The forwarded solver functions: one exchange each, with the request values and result rules of
// the solver interface; against the real server with the scripted fake solver library, and against
// a listener where the request itself or an answer the server never gives matters.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/launcher.h"
#include "tests/support/link_api.h"
#include "tests/support/recording_listener.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

// As an int this is the smallest value, -2147483648, so it can't be confused with the 0, 1 and -1
// that the other results in these tests use.
constexpr int kException = static_cast<int>(0x80000000u);
// At 150 characters the name is cut by a capacity of 100 and fits whole into one of 260, so the
// copy-back cases can show both.
const std::string kLongName(150, 'L');

// Limits in the fake library's order: MAXFC MINFC MININ MAXIN MINNI MAXNI MINNO MAXNO BUFLEN
// PARAMLEN
const std::string kScript =
    "solver Alpha 11 12 13 14 15 16 17 18 19 20\n"
    "solver Target -3 0 1 2 3 4 5 6 7 8\n"
    "solver " +
    kLongName +
    " 1 1 1 1 1 1 1 1 1 1\n"
    "solver Ninechars 1 1 1 1 1 1 1 1 1 1\n";

// SetUp puts the script into env_ before a test body runs, so a Server built from env_ there finds
// the four solvers already defined. Each test chooses its own peer: the server, a listener that
// records requests, or nothing at all.
class LinkSolverFunctionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { link_api(); }
  void SetUp() override {
    env_.use_fake_core(kScript);
    use_in_process(env_);
  }

  // The last line of the fake library's call log.
  std::string last_call() const {
    // Trailing newlines go first, or rfind would stop at the final one and the result would be
    // empty. For "a\nb\n" the log becomes "a\nb" and the result is "b".
    std::string log = env_.read_fake_log();
    while (!log.empty() && log.back() == '\n') log.pop_back();
    // With a single line rfind gives npos, and npos + 1 wraps to 0, so the whole log is returned;
    // an empty log gives an empty string.
    return log.substr(log.rfind('\n') + 1);
  }

  const LinkApi& nx = link_api();
  UserEnv env_;
};

// Alpha's ten limits all differ, so a limit wired to the wrong function shows up in the number.
// The report and settings sizes repeat 19 and 20, the buffer and parameter sizes; for those only
// the function name in the call log tells the pairs apart.
TEST_F(LinkSolverFunctionsTest, EachLimitReachesItsOwnLibraryFunctionAndComesBackUnchanged) {
  Server server(env_);
  ASSERT_TRUE(server.listening());
  using Limit = std::function<int(const char*)>;
  const struct {
    const char* function;
    // A std::function lets plain one-argument entries share the table with lambdas that fix the
    // sizes 2, 10, 3 and 5. Those four differ from each other, so swapped arguments would change
    // the logged line.
    Limit call;
    int alpha;
  } cases[] = {
      {"NXSolverMaxForecastLen", nx.NXSolverMaxForecastLen, 11},
      {"NXSolverMinForecastLen", nx.NXSolverMinForecastLen, 12},
      {"NXSolverMinInputLen", nx.NXSolverMinInputLen, 13},
      {"NXSolverMaxInputLen", nx.NXSolverMaxInputLen, 14},
      {"NXSolverMinNumInputs", nx.NXSolverMinNumInputs, 15},
      {"NXSolverMaxNumInputs", nx.NXSolverMaxNumInputs, 16},
      {"NXSolverMinNumOutputs", nx.NXSolverMinNumOutputs, 17},
      {"NXSolverMaxNumOutputs", nx.NXSolverMaxNumOutputs, 18},
      {"NXSolverMaxBufferLen",
       [&](const char* s) { return nx.NXSolverMaxBufferLen(s, 2, 10, 3, 5); }, 19},
      {"NXSolverMaxParamLen", [&](const char* s) { return nx.NXSolverMaxParamLen(s, 2, 10, 3, 5); },
       20},
      {"NXSolverMaxReportLen",
       [&](const char* s) { return nx.NXSolverMaxReportLen(s, 2, 10, 3, 5); }, 19},
      {"NXSolverMaxSettingsLen",
       [&](const char* s) { return nx.NXSolverMaxSettingsLen(s, 2, 10, 3, 5); }, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(c.call("Alpha"), c.alpha);
    // The size queries also pass the planned sizes on, in order.
    const bool sized = std::strstr(c.function, "Buffer") || std::strstr(c.function, "Param") ||
                       std::strstr(c.function, "Report") || std::strstr(c.function, "Settings");
    // The log is read straight after the Alpha call; moved below the query for "Unknown", it might
    // see a line from that query instead.
    EXPECT_EQ(last_call(), std::string(c.function) + " \"Alpha\"" + (sized ? " 2 10 3 5" : ""));
    EXPECT_EQ(c.call("Unknown"), 0);
  }
  EXPECT_EQ(nx.NXSolverMaxForecastLen("Target"), -3) << "negative answers pass through";
  // One for each solver line of kScript, including the long name.
  EXPECT_EQ(nx.NXNumSolvers(), 4);
}

// A limit query that repeats the last one goes out as the same bytes, and whatever the answer
// then is (another count, a fault, a count for another solver) is what the call returns.
TEST_F(LinkSolverFunctionsTest, ARepeatedLimitQueryIsTheSameBytesAndEveryAnswerIsRead) {
  // The handler reads these two while the test changes them between calls, so they are atomic in
  // case it runs on another thread.
  std::atomic<int> count{5};
  std::atomic<bool> fault{false};
  RecordingListener listener([&](const RecordedRequest& r) {
    if (fault.load()) return fault_answer("SOAP-ENV:Server", "busy");
    return soap_answer(count_response("Solver-MaxForecastLen", count.load()), r.service_uri());
  });
  ASSERT_TRUE(listener.listening());
  // Each row sets the next answer and the result it must produce. Alpha gets 5 twice and then 7
  // for the same request, so a remembered 5 would fail at the third row; the fault must give 0,
  // not the earlier 7, and -2 must come back as it is. Row 6 changes the solver, and the last two
  // rows return to Alpha to show that nothing of Ninechars remains.
  const struct {
    const char* solver;
    int count;
    bool fault;
    int result;
  } steps[] = {{"Alpha", 5, false, 5},     {"Alpha", 5, false, 5}, {"Alpha", 7, false, 7},
               {"Alpha", 7, false, 7},     {"Alpha", 7, true, 0},  {"Alpha", -2, false, -2},
               {"Ninechars", 3, false, 3}, {"Alpha", 5, false, 5}, {"Alpha", 5, false, 5}};
  for (const auto& step : steps) {
    count = step.count;
    fault = step.fault;
    EXPECT_EQ(nx.NXSolverMaxForecastLen(step.solver), step.result)
        << step.solver << " answered " << step.count << (step.fault ? " as a fault" : "");
  }
  const std::vector<RecordedRequest> requests = listener.requests();
  // One request for each step, repeats included. The loop below relies on this, since it pairs
  // requests[i] with steps[i].
  ASSERT_EQ(requests.size(), sizeof steps / sizeof steps[0]);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const RecordedRequest& same = steps[i].solver == steps[0].solver ? requests[0] : requests[6];
    EXPECT_EQ(requests[i].head + requests[i].body, same.head + same.body) << i;
  }
  // Without this the byte comparison could pass even if the solver's name never reached the body.
  EXPECT_NE(requests[6].body, requests[0].body);
}

// Functions that need a solver name answer 0 for a null one without asking anybody.
TEST_F(LinkSolverFunctionsTest, ANullSolverNameIsZeroWithoutAnExchange) {
  RecordingListener listener(scripted({}));
  ASSERT_TRUE(listener.listening());
  // The sizes given are ordinary ones, so the null name is the only reason for a 0.
  const std::vector<std::function<int()>> calls = {
      [&] { return nx.NXSolverMaxForecastLen(nullptr); },
      [&] { return nx.NXSolverMinForecastLen(nullptr); },
      [&] { return nx.NXSolverMinInputLen(nullptr); },
      [&] { return nx.NXSolverMaxInputLen(nullptr); },
      [&] { return nx.NXSolverMinNumInputs(nullptr); },
      [&] { return nx.NXSolverMaxNumInputs(nullptr); },
      [&] { return nx.NXSolverMinNumOutputs(nullptr); },
      [&] { return nx.NXSolverMaxNumOutputs(nullptr); },
      [&] { return nx.NXSolverMaxBufferLen(nullptr, 1, 10, 1, 5); },
      [&] { return nx.NXSolverMaxParamLen(nullptr, 1, 10, 1, 5); },
      [&] { return nx.NXSolverMaxReportLen(nullptr, 1, 10, 1, 5); },
      [&] { return nx.NXSolverMaxSettingsLen(nullptr, 1, 10, 1, 5); },
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), 0) << "call " << i;
  EXPECT_TRUE(listener.requests().empty());
}

// With no server, each function fails after its one connection attempt; none starts a server.
TEST_F(LinkSolverFunctionsTest, WithNoServerTheyFailAndLaunchNothing) {
  Launcher launcher(env_.root().file("launcher"), env_.root().file("launches.log"), false);
  // A launcher is registered so that a start would leave a trace; with nothing registered, an
  // empty list of starts would prove nothing.
  register_server_path(env_, launcher.path());
  char name[16] = "untouched";

  EXPECT_EQ(nx.NXNumSolvers(), 0);
  EXPECT_EQ(nx.NXSolverMaxInputLen("x"), 0);
  EXPECT_EQ(nx.NXSolverMaxBufferLen("x", 1, 10, 1, 5), 0);
  EXPECT_EQ(nx.NXGetSolverName(0, name, sizeof name), 0);
  EXPECT_STREQ(name, "untouched");
  EXPECT_EQ(nx.NXMaxSolverName(), 260) << "answered without the server";
  EXPECT_TRUE(launcher.starts().empty());
}

// The bounded copy-back: a terminated prefix of at most capacity - 1 characters, and nothing
// written beyond the capacity. An index outside the count gives the solver library's -1 with the
// buffer untouched, so that a loop asking until the result is not 1 ends.
TEST_F(LinkSolverFunctionsTest, SolverNamesAreCopiedBackWithinTheCallersCapacity) {
  Server server(env_);
  ASSERT_TRUE(server.listening());
  // Capacities sit on both sides of the limit: "Ninechars" has 9 characters and needs 10 bytes, so
  // capacity 10 keeps it whole and 9 gives "Ninechar". Capacity 1 has room for the terminator
  // only.
  const struct {
    int index;
    int capacity;
    std::string expected;
    // A shortened name still counts as success, so only the rows with an index outside the count
    // override this.
    int result = 1;
  } cases[] = {
      {2, 100, std::string(99, 'L')},
      {2, 260, kLongName},
      {2, 1, ""},
      {3, 10, "Ninechars"},
      {3, 9, "Ninechar"},
      {0, 6, "Alpha"},
      {4, 20, std::string(19, '#'), -1},  // the count: the server answers the empty name
      {99, 20, std::string(19, '#'), -1},
      {-1, 20, std::string(19, '#'), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("solver " + std::to_string(c.index) + ", capacity " + std::to_string(c.capacity));
    // Sixteen extra bytes behind the stated capacity act as a guard zone that the final loop
    // checks.
    std::vector<char> buffer(static_cast<size_t>(c.capacity) + 16, '#');
    // The terminator in the last usable byte makes an untouched buffer readable as a string:
    // capacity 20 gives 19 '#' characters, which is what the -1 rows expect.
    buffer[static_cast<size_t>(c.capacity) - 1] = '\0';
    EXPECT_EQ(nx.NXGetSolverName(c.index, buffer.data(), c.capacity), c.result);
    EXPECT_EQ(std::string(buffer.data()), c.expected);
    for (size_t i = static_cast<size_t>(c.capacity); i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], '#') << "written beyond the capacity at " << i;
  }
}

// Here an answer does arrive, so the old text is replaced by an empty one and the result is
// kException. An exchange that fails altogether gives 0 and keeps the old text.
TEST_F(LinkSolverFunctionsTest, TheServersMissingReportAndFormEmptyTheBufferAsAnError) {
  Server server(env_);
  ASSERT_TRUE(server.listening());
  char report[32] = "old report";
  char form[32] = "old form";

  EXPECT_EQ(nx.NXSolverModelReport("Alpha", sizeof report, report, 0, nullptr, 0, "p", 0, "r"),
            kException);
  EXPECT_STREQ(report, "");
  EXPECT_EQ(nx.NXSolverSettingsForm("Alpha", sizeof form, form, 0, nullptr, 0, "p", 0, "r", "s"),
            kException);
  EXPECT_STREQ(form, "");
}

// Keeps a missing element apart from an empty one, which a plain empty string could not do.
std::string text_of(const RecordedRequest& r, const std::string& element) {
  std::string text;
  return element_text(r.body, element, &text) ? text : "<absent>";
}

// The model bytes travel as standard Base64: 4 characters for every started group of 3 bytes.
TEST_F(LinkSolverFunctionsTest, ModelBytesTravelAsBase64) {
  RecordingListener listener(
      scripted({{"Solver-ModelReport",
                 "<Orva:Solver-ModelReportResponse><pReportBuffer>a report</pReportBuffer>"
                 "</Orva:Solver-ModelReportResponse>"}}));
  ASSERT_TRUE(listener.listening());
  // A null pointer or a length of zero or less gives empty text. One byte ends in "==", two in
  // "=", three in no padding; 16 bytes make 6 groups, so 24 characters. The 0xff row needs the '/'
  // of the alphabet and bytes above 127, and the row of two zero bytes shows that the length, not
  // a terminator, ends the model.
  const struct {
    const char* bytes;
    int length;
    std::string text;
  } cases[] = {
      {nullptr, 5, ""},        {"Man", 0, ""},
      {"Man", -3, ""},         {"M", 1, "TQ=="},
      {"Ma", 2, "TWE="},       {"Man", 3, "TWFu"},
      {"Many", 4, "TWFueQ=="}, {"\xff\xfe\xfd", 3, "//79"},
      {"\0\0", 2, "AAA="},     {"any carnal pleas", 16, "YW55IGNhcm5hbCBwbGVhcw=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("model of " + std::to_string(c.length) + " bytes");
    char report[64] = "";
    EXPECT_EQ(
        nx.NXSolverModelReport("Alpha", sizeof report, report, c.length,
                               reinterpret_cast<const unsigned char*>(c.bytes), 0, "p", 0, "r"),
        1);
    EXPECT_STREQ(report, "a report");
    EXPECT_EQ(text_of(listener.last("Solver-ModelReport"), "pModelBuffer"), c.text);
  }
}

TEST_F(LinkSolverFunctionsTest, ReportAndFormRequestsCarryTheCallersTexts) {
  RecordingListener listener(
      scripted({{"Solver-ModelReport",
                 "<Orva:Solver-ModelReportResponse><pReportBuffer>the whole report</pReportBuffer>"
                 "</Orva:Solver-ModelReportResponse>"},
                {"Solver-SettingsForm",
                 "<Orva:Solver-SettingsFormResponse><pFormBuffer>a form</pFormBuffer>"
                 "</Orva:Solver-SettingsFormResponse>"}}));
  ASSERT_TRUE(listener.listening());
  const unsigned char model[] = {'M', 'a', 'n'};
  // Nine bytes hold 8 characters and the terminator, so "the whole report" comes back as "the
  // whol".
  char report[9] = "";
  char form[16] = "";

  // The numbers 77 and 88 match the length of neither text, yet both texts must arrive whole.
  EXPECT_EQ(nx.NXSolverModelReport("Alpha", sizeof report, report, 3, model, 77, "alpha = 0.5", 88,
                                   "/res"),
            1);
  EXPECT_STREQ(report, "the whol") << "cut to the capacity";
  const RecordedRequest r = listener.last("Solver-ModelReport");
  EXPECT_EQ(text_of(r, "sSolver"), "Alpha");
  EXPECT_EQ(text_of(r, "pModelBuffer"), "TWFu");
  EXPECT_EQ(text_of(r, "pModelParameters"), "alpha = 0.5");
  EXPECT_EQ(text_of(r, "pResPath"), "/res");

  // Unlike the limit queries, this call still makes its exchange when the solver name is null.
  EXPECT_EQ(nx.NXSolverSettingsForm(nullptr, sizeof form, form, 0, nullptr, 0, nullptr, 0, "/res",
                                    "server"),
            1);
  EXPECT_STREQ(form, "a form");
  const RecordedRequest f = listener.last("Solver-SettingsForm");
  EXPECT_EQ(text_of(f, "sSolver"), "<absent>") << "a null name travels as an absent text";
  EXPECT_EQ(text_of(f, "pModelParameters"), "<absent>");
  // A null model is sent as an empty element, whereas a null text leaves its element out.
  EXPECT_EQ(text_of(f, "pModelBuffer"), "");
  EXPECT_EQ(text_of(f, "pServerName"), "server");
}

// A failed exchange leaves the caller's buffer as it was and answers 0.
TEST_F(LinkSolverFunctionsTest, FailedExchangesAnswerZeroAndLeaveBuffersAlone) {
  for (const std::string& reply : {fault_answer("SOAP-ENV:Server", "broken"), std::string()}) {
    SCOPED_TRACE(reply.empty() ? "connection closed unanswered" : "fault");
    // A new listener for each reply starts with no requests, so the count of 4 below covers this
    // round alone.
    RecordingListener listener([&](const RecordedRequest&) { return reply; });
    ASSERT_TRUE(listener.listening());
    char name[16] = "untouched";
    char report[16] = "untouched";

    EXPECT_EQ(nx.NXNumSolvers(), 0);
    EXPECT_EQ(nx.NXSolverMinInputLen("Alpha"), 0);
    EXPECT_EQ(nx.NXGetSolverName(0, name, sizeof name), 0);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(nx.NXSolverModelReport("Alpha", sizeof report, report, 0, nullptr, 0, "", 0, ""), 0);
    EXPECT_STREQ(report, "untouched");
    EXPECT_EQ(listener.requests().size(), 4u) << "one exchange each, no retry";
  }
}

// A buffer that cannot hold even a terminator gets nothing and causes no exchange.
TEST_F(LinkSolverFunctionsTest, UnusableTextBuffersAreNeverWritten) {
  // The listener is up so that any request sent by mistake would be recorded.
  RecordingListener listener(scripted({}));
  ASSERT_TRUE(listener.listening());
  char guard[4] = "abc";

  // Zero, a null buffer and a negative capacity are all refused with 0. The smallest usable
  // capacity is 1, which succeeds with an empty string in the copy-back test.
  EXPECT_EQ(nx.NXGetSolverName(0, guard, 0), 0);
  EXPECT_EQ(nx.NXGetSolverName(0, nullptr, 10), 0);
  EXPECT_EQ(nx.NXSolverModelReport("Alpha", -1, guard, 0, nullptr, 0, "", 0, ""), 0);
  EXPECT_EQ(nx.NXSolverSettingsForm("Alpha", 0, guard, 0, nullptr, 0, "", 0, "", ""), 0);
  EXPECT_STREQ(guard, "abc");
  EXPECT_TRUE(listener.requests().empty());
}

}  // namespace
}  // namespace orva_test
