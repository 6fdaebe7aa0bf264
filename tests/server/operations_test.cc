// Every operation of the catalogue against the scripted library: the response element, its
// result child, and the arguments the library received.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_env.h"

namespace orva_test {
namespace {

// A plain substring search. An empty `part` is found in every text, so a caller with nothing to
// look for has to skip the check itself.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each test gets a server process of its own, started on a script of three solvers. Solver indexes
// count from 0 in script order: Alpha is 0, Smooth 1 and Fit 2.
class Operations : public ::testing::Test {
 protected:
  // The script is in place before the server starts. If nothing listens, the fatal assertion here
  // keeps the test body from running at all.
  void SetUp() override {
    // Limits: MAXFC MINFC MININ MAXIN MINNI MAXNI MINNO MAXNO BUFLEN PARAMLEN
    env_.use_fake_core(
        "solver Alpha 12 1 3 1000 1 7 1 2 16 64\n"
        "solver Smooth 0 0 2 500 1 1 1 1 8 32\n"
        "solver Fit -1 -5 4 900 2 6 1 1 24 48\n");
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening());
  }
  // Declared before server_ and so destroyed after it: the environment outlives the Server that
  // was built on it.
  UserEnv env_;
  std::unique_ptr<Server> server_;
};

// Fit's script line reads -1 -5 4 900 2 6 1 1 24 48, so Solver-MinForecastLen answers -5 and
// Solver-MaxForecastLen -1: negative limits travel as they are. Solver-MaxReportLen and
// Solver-MaxSettingsLen have no column of their own in the script; they answer 24 and 48, the
// values of BUFLEN and PARAMLEN.
TEST_F(Operations, EachAnswersAsTheCatalogueSays) {
  // Some rows fix the defaults. A missing iSolverIndex is read as 0 and answers Alpha; a missing
  // sSolver reaches the library as null and answers 0. Index 7, past the last solver, is still
  // passed on and answers an empty name.
  struct Case {
    const char* request;  // inside the operation element
    const char* operation;
    const char* answer;  // expected inside the response
    const char* logged;  // expected in the library's log, or ""
  } cases[] = {
      {"<iDummy>5</iDummy>", "Server-IsActive", "<bResult xsi:type=\"xsd:boolean\">true</bResult>",
       ""},
      {"<iDummy>0</iDummy>", "Server-Address", "<psName>http://localhost:18041</psName>", ""},
      {"<iDummy>5</iDummy>", "Solvers-Count", "<iCount>3</iCount>", "NXNumSolvers"},
      {"<iSolverIndex>2</iSolverIndex>", "Solver-Name", "<sSolver>Fit</sSolver>",
       "NXGetSolverName 2 260"},
      {"<iSolverIndex>7</iSolverIndex>", "Solver-Name", "<sSolver/>", "NXGetSolverName 7 260"},
      {"", "Solver-Name", "<sSolver>Alpha</sSolver>", "NXGetSolverName 0 260"},
      {"<sSolver>Alpha</sSolver><iNumInputs>1</iNumInputs><iInputLen>20</iInputLen>"
       "<iNumOutputs>1</iNumOutputs><iForecastLen>3</iForecastLen>",
       "Solver-MaxBufferLen", "<iCount>16</iCount>", "NXSolverMaxBufferLen \"Alpha\" 1 20 1 3"},
      {"<sSolver>Alpha</sSolver><iNumInputs>2</iNumInputs><iInputLen>20</iInputLen>"
       "<iNumOutputs>1</iNumOutputs><iForecastLen>3</iForecastLen>",
       "Solver-MaxParamLen", "<iCount>64</iCount>", "NXSolverMaxParamLen \"Alpha\" 2 20 1 3"},
      {"<sSolver>Fit</sSolver><iNumInputs>1</iNumInputs><iInputLen>9</iInputLen>"
       "<iNumOutputs>1</iNumOutputs><iForecastLen>0</iForecastLen>",
       "Solver-MaxReportLen", "<iCount>24</iCount>", "NXSolverMaxReportLen \"Fit\" 1 9 1 0"},
      {"<sSolver>Fit</sSolver><iNumInputs>1</iNumInputs><iInputLen>9</iInputLen>"
       "<iNumOutputs>1</iNumOutputs><iForecastLen>0</iForecastLen>",
       "Solver-MaxSettingsLen", "<iCount>48</iCount>", "NXSolverMaxSettingsLen \"Fit\" 1 9 1 0"},
      {"<sSolver>Alpha</sSolver>", "Solver-MinInputLen", "<iCount>3</iCount>",
       "NXSolverMinInputLen \"Alpha\""},
      {"<sSolver>Alpha</sSolver>", "Solver-MaxInputLen", "<iCount>1000</iCount>",
       "NXSolverMaxInputLen \"Alpha\""},
      {"<sSolver>Fit</sSolver>", "Solver-MinForecastLen", "<iCount>-5</iCount>",
       "NXSolverMinForecastLen \"Fit\""},
      {"<sSolver>Fit</sSolver>", "Solver-MaxForecastLen", "<iCount>-1</iCount>",
       "NXSolverMaxForecastLen \"Fit\""},
      {"<sSolver>Smooth</sSolver>", "Solver-MaxForecastLen", "<iCount>0</iCount>",
       "NXSolverMaxForecastLen \"Smooth\""},
      {"<sSolver>Alpha</sSolver>", "Solver-MinNumInputs", "<iCount>1</iCount>",
       "NXSolverMinNumInputs \"Alpha\""},
      {"<sSolver>Alpha</sSolver>", "Solver-MaxNumInputs", "<iCount>7</iCount>",
       "NXSolverMaxNumInputs \"Alpha\""},
      {"<sSolver>Alpha</sSolver>", "Solver-MinNumOutputs", "<iCount>1</iCount>",
       "NXSolverMinNumOutputs \"Alpha\""},
      {"<sSolver>Alpha</sSolver>", "Solver-MaxNumOutputs", "<iCount>2</iCount>",
       "NXSolverMaxNumOutputs \"Alpha\""},
      {"", "Solver-MaxNumOutputs", "<iCount>0</iCount>", "NXSolverMaxNumOutputs null"},
      {"<sSolver>Nobody</sSolver>", "Solver-MinInputLen", "<iCount>0</iCount>",
       "NXSolverMinInputLen \"Nobody\""},
  };
  for (const Case& c : cases) {
    // Without this, a call logged by an earlier row could satisfy the check of a later one.
    env_.clear_fake_log();
    const std::string op = c.operation;
    const HttpReply reply = post(envelope("<Orva:" + op + ">" + c.request + "</Orva:" + op + ">"));
    EXPECT_EQ(reply.status, 200) << op;
    // The match takes in both tags of the response element, so a second child or stray white space
    // beside the answer fails the row.
    EXPECT_TRUE(
        has(reply.body, "<Orva:" + op + "Response>" + c.answer + "</Orva:" + op + "Response>"))
        << op << " " << c.request << ": " << reply.body;
    // An empty `logged` leaves the log unchecked; it makes no claim that the library was not
    // called.
    if (*c.logged) {
      EXPECT_TRUE(has(env_.read_fake_log(), c.logged)) << op << ": " << env_.read_fake_log();
    }
  }
}

TEST_F(Operations, ReportAndSettingsFormAnswerEmptyWithoutCallingTheLibrary) {
  // Each operation is asked once with arguments and once with none, because the arguments must
  // make no difference to the empty answer.
  const char* requests[] = {
      "<Orva:Solver-ModelReport><sSolver>Alpha</sSolver><pModelBuffer>AAAA</pModelBuffer>"
      "<pModelParameters>a=1</pModelParameters><pResPath>x</pResPath></Orva:Solver-ModelReport>",
      "<Orva:Solver-ModelReport></Orva:Solver-ModelReport>",
      "<Orva:Solver-SettingsForm><sSolver>Alpha</sSolver><pServerName>s</pServerName>"
      "</Orva:Solver-SettingsForm>",
      "<Orva:Solver-SettingsForm/>",
  };
  for (const char* request : requests) {
    const HttpReply reply = post(envelope(request));
    EXPECT_EQ(reply.status, 200) << request;
    const bool report = std::string(request).find("ModelReport") != std::string::npos;
    // The start tag is followed directly by the end tag, so any child in the response would break
    // the match.
    const std::string empty =
        report ? "<Orva:Solver-ModelReportResponse></Orva:Solver-ModelReportResponse>"
               : "<Orva:Solver-SettingsFormResponse></Orva:Solver-SettingsFormResponse>";
    EXPECT_TRUE(has(reply.body, empty)) << reply.body;
  }
  // Read once after the loop and never cleared before, so it covers all four requests.
  const std::string log = env_.read_fake_log();
  EXPECT_FALSE(has(log, "NXSolverModelReport"));
  EXPECT_FALSE(has(log, "NXSolverSettingsForm"));
}

// Scripts without a maxname line show 260 as the size passed to NXGetSolverName. Here the script
// sets a size of 0 or below, and the server has to answer an empty name without asking the library
// for one.
TEST(OperationsNames, SolverNameWhenTheLibraryReportsNoNameSize) {
  for (const char* size : {"0", "-3"}) {
    UserEnv env;
    env.use_fake_core(std::string("solver Alpha 5 1 3 1000 1 1 1 1 16 64\nmaxname ") + size + "\n");
    Server server(env);
    ASSERT_TRUE(server.listening());
    const HttpReply reply =
        post(envelope("<Orva:Solver-Name><iSolverIndex>0</iSolverIndex></Orva:Solver-Name>"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(has(reply.body, "<sSolver/>")) << size << ": " << reply.body;
    EXPECT_FALSE(has(env.read_fake_log(), "NXGetSolverName"));
    // Each round starts a server on the same port, so this one is stopped and waited for before
    // the next round begins.
    post(envelope("<Orva:Server-Stop><iDummy>0</iDummy></Orva:Server-Stop>"));
    server.process().wait_exit(10);
  }
}

}  // namespace
}  // namespace orva_test
