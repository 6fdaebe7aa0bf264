// The model report and the settings form through the exports.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/core/core_test_support.h"

namespace {

using orva_test::Call;

class NxSolverTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

// Passes the vector's size as the capacity, so callers set the limit by sizing it. The parameter
// length counts the terminator: an empty text goes in as one byte, not as a null pointer.
int report(const char* solver, const std::string& params, std::vector<char>* buffer) {
  return NXSolverModelReport(solver, static_cast<int>(buffer->size()), buffer->data(), 0, nullptr,
                             static_cast<int>(params.size() + 1), params.c_str(), 0, nullptr);
}

// The counterpart for the settings form, with the same length rules and one more trailing pointer,
// passed as null.
int form(const char* solver, const std::string& params, std::vector<char>* buffer) {
  return NXSolverSettingsForm(solver, static_cast<int>(buffer->size()), buffer->data(), 0, nullptr,
                              static_cast<int>(params.size() + 1), params.c_str(), 0, nullptr,
                              nullptr);
}

TEST_F(NxSolverTextsTest, ReportShowsTheFittedModelWithinTheAnnouncedSize) {
  Call c("Holt-Winters Additive", {}, 4);
  std::vector<double> y;
  // A trend of 0.2 per step, a season of five steps that must appear as "period = 5", and a sine
  // ripple that neither of them explains.
  for (int t = 0; t < 60; ++t) y.push_back(20 + 0.2 * t + (t % 5) + 0.3 * std::sin(t));
  c.set_inputs({y});
  ASSERT_EQ(c.calculate(), 1);
  // Asked for with the same shape as the calculation: 1 input of 60 values, 1 output and 4
  // forecasts.
  const int capacity = NXSolverMaxReportLen("Holt-Winters Additive", 1, 60, 1, 4);
  std::vector<char> buf(capacity, '#');
  ASSERT_EQ(report("Holt-Winters Additive", c.param_text(), &buf), 1);
  const std::string text(buf.data());
  // Strictly less, since the terminator needs a byte of the capacity too.
  EXPECT_LT(text.size(), static_cast<size_t>(capacity));
  for (const char* part :
       {"Solver: Holt-Winters Additive", "Additive Holt-Winters", "Kind: predictor", "period = 5",
        "fit_window = 5000 (most recent points", "Parameters:", "out1.alpha = ", "out1.gamma = ",
        "Fit statistics:", "out1.sigma2 = ", "out1.aicc = "}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  // The parameters are not listed as statistics.
  EXPECT_LT(text.find("out1.alpha"), text.find("Fit statistics:"));
}

TEST_F(NxSolverTextsTest, ReportWithoutAModelSaysSo) {
  std::vector<char> buf(4096);
  ASSERT_EQ(report("Naive", "", &buf), 1);
  EXPECT_NE(std::string(buf.data()).find("Model: none"), std::string::npos);
  // Parameters of another method count as no model. The report is still written and the call
  // succeeds.
  ASSERT_EQ(report("Naive", "method = ses\nout1.alpha = 0.5\n", &buf), 1);
  EXPECT_NE(std::string(buf.data()).find("Model: none"), std::string::npos);
}

TEST_F(NxSolverTextsTest, FormListsSettingsWithRangesAndCurrentValues) {
  const int capacity = NXSolverMaxSettingsLen("Lagged Regression", 5, 100, 1, 5);
  std::vector<char> buf(capacity, '#');
  // The value 2 differs from the default of 3, so the form has to show both the current setting
  // and the default.
  ASSERT_EQ(form("Lagged Regression", "max_lags = 2\n", &buf), 1);
  const std::string text(buf.data());
  EXPECT_LT(text.size(), static_cast<size_t>(capacity));
  for (const char* part :
       {"Kind: predictor", "Inputs: 1 to 8", "max_lags = 2; whole number 1 to 5", "default 3",
        "lambda = auto; number 0 to 1000000 or auto", "difference = auto", "fit_window = 5000"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  // The buffer still holds the previous form; the new text's terminator cuts the old one off.
  ASSERT_EQ(form("Kalman Smoother", "", &buf), 1);
  EXPECT_NE(std::string(buf.data()).find("Settings: none"), std::string::npos);
}

TEST_F(NxSolverTextsTest, SmallBuffersGetATerminatedPrefix) {
  std::vector<char> full(8192), small(20, '#');
  // The vector is now 30 bytes long, while the call below is told 20. The last ten reveal a write
  // past the stated capacity.
  small.resize(30, '@');  // bytes after the capacity given must stay
  ASSERT_EQ(form("Theta", "", &full), 1);
  ASSERT_EQ(
      NXSolverSettingsForm("Theta", 20, small.data(), 0, nullptr, 0, nullptr, 0, nullptr, nullptr),
      1);
  // A capacity of 20 leaves 19 characters and the terminator. The full text was requested with an
  // empty string and this one with a null pointer, so both must mean no settings.
  EXPECT_EQ(std::string(small.data()), std::string(full.data()).substr(0, 19));
  for (size_t i = 20; i < small.size(); ++i) EXPECT_EQ(small[i], '@') << i;
  // With a capacity of 1 only the terminator fits, and that still counts as success.
  ASSERT_EQ(NXSolverModelReport("Theta", 1, small.data(), 0, nullptr, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(small[0], '\0');
}

TEST_F(NxSolverTextsTest, BadArgumentsWriteNothing) {
  struct Case {
    const char* what;
    const char* solver;
    int len;
    bool null_buffer;
  } cases[] = {
      {"unknown solver", "No Such Solver", 100, false},
      {"null solver", nullptr, 100, false},
      {"zero capacity", "Naive", 0, false},
      {"negative capacity", "Naive", -1, false},
      {"null buffer", "Naive", 100, true},
  };
  for (const Case& c : cases) {
    // As large as the biggest capacity in the table, so even a call that wrongly wrote its full
    // length would stay inside the array.
    char buf[100];
    std::memset(buf, '#', sizeof buf);
    // The array itself is checked after both calls, in the null row as well, where it must simply
    // stay as filled.
    char* b = c.null_buffer ? nullptr : buf;
    EXPECT_NE(NXSolverModelReport(c.solver, c.len, b, 0, nullptr, 0, nullptr, 0, nullptr), 1)
        << c.what;
    EXPECT_NE(NXSolverSettingsForm(c.solver, c.len, b, 0, nullptr, 0, nullptr, 0, nullptr, nullptr),
              1)
        << c.what;
    for (char ch : buf) ASSERT_EQ(ch, '#') << c.what;
  }
}

}  // namespace
