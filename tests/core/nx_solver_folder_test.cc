// The solver folder through the exports: the default set next to the library, how a folder is
// read, and the name and limit queries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "tests/core/core_test_support.h"
#include "tests/core/temp_folder.h"

namespace {

// There is no SetUp, because each test chooses the path it opens. Closing afterwards keeps one
// test's set from reaching the next.
class NxSolverFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

// Lists the names in index order, which is the order the tests compare. The buffer is zeroed, so a
// failed query adds an empty name instead of stray bytes.
std::vector<std::string> solver_names() {
  std::vector<std::string> names;
  for (int i = 0; i < NXNumSolvers(); ++i) {
    char buf[300] = {};
    EXPECT_EQ(NXGetSolverName(i, buf, sizeof buf), 1);
    names.push_back(buf);
  }
  return names;
}

TEST_F(NxSolverFolderTest, DefaultSetCoversEveryKindWithItsLimits) {
  ASSERT_EQ(NXOpenSolverPath("ModelDrv"), 1);
  struct Expected {
    const char* name;
    int kind;  // sign of the maximum forecast length
    int min_input_len;
    int max_inputs;
  } expected[] = {
      {"Naive", 1, 2, 7},
      {"Random Walk with Drift", 1, 3, 7},
      {"Seasonal Naive", 1, 2, 7},  // shorter than a season: naive
      {"Exponential Smoothing", 1, 3, 7},
      {"Holt Linear Trend", 1, 5, 7},
      {"Damped Trend", 1, 6, 7},
      {"Holt-Winters Additive", 1, 5, 7},  // shorter than two seasons: Holt
      {"Auto ETS", 1, 4, 7},
      {"Theta", 1, 3, 7},
      {"Autoregressive", 1, 5, 7},
      {"Auto ARIMA", 1, 5, 7},
      {"Lagged Regression", 1, 8, 8},
      {"Simple Moving Average", 0, 2, 7},
      {"Exponential Moving Average", 0, 2, 7},
      {"Kalman Smoother", 0, 3, 7},
      {"Ridge Regression", -1, 3, 7},
  };
  const std::vector<std::string> names = solver_names();
  // Fatal, because the loop below indexes the expected table by the position of the name.
  ASSERT_EQ(names.size(), std::size(expected));
  size_t longest = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const Expected& e = expected[i];
    const char* s = e.name;
    EXPECT_EQ(names[i], s);
    const int max_f = NXSolverMaxForecastLen(s);
    // The difference of the two comparisons is the sign: 1 for a predictor, 0 for a filter, -1 for
    // a solver that fills in a target.
    EXPECT_EQ((max_f > 0) - (max_f < 0), e.kind) << s;
    // A predictor must be asked for at least one step; the other kinds take a forecast length of
    // 0.
    EXPECT_EQ(NXSolverMinForecastLen(s), e.kind > 0 ? 1 : 0) << s;
    EXPECT_EQ(NXSolverMinInputLen(s), e.min_input_len) << s;
    EXPECT_GE(NXSolverMaxInputLen(s), 100000) << s;
    EXPECT_EQ(NXSolverMinNumInputs(s), 1) << s;
    EXPECT_EQ(NXSolverMaxNumInputs(s), e.max_inputs) << s;
    EXPECT_EQ(NXSolverMinNumOutputs(s), 1) << s;
    EXPECT_GE(NXSolverMaxNumOutputs(s), 1) << s;
    EXPECT_GT(NXSolverMaxParamLen(s, 1, 100, 1, 1), 0) << s;
    EXPECT_GT(NXSolverMaxReportLen(s, 1, 100, 1, 1), 0) << s;
    EXPECT_GT(NXSolverMaxSettingsLen(s, 1, 100, 1, 1), 0) << s;
    longest = std::max(longest, names[i].size());
  }
  // The size includes the terminator: "Exponential Moving Average" has 26 characters, so 27 is
  // expected.
  EXPECT_EQ(NXMaxSolverName(), static_cast<int>(longest) + 1);
}

TEST_F(NxSolverFolderTest, RelativePathIsTakenFromTheLibraryFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  orva_test::TempFolder elsewhere;
  // The working directory belongs to the whole process. The checks until it is restored are
  // non-fatal, so a failure can't return early and leave later tests in the temporary folder.
  std::filesystem::current_path(elsewhere.path());
  EXPECT_EQ(NXOpenSolverPath("ModelDrv"), 1);
  EXPECT_GT(NXNumSolvers(), 0);
  std::filesystem::current_path(before);
}

TEST_F(NxSolverFolderTest, FilesAreReadInNameOrderAndBadOnesSkipped) {
  orva_test::TempFolder f;
  // Written before a.def, so the order of creation can't pass for the order of names.
  f.write("b.def", "name = Second\nmethod = naive\n");
  f.write("a.def", "# first by file name\nname = First\nmethod = ses\n");
  f.write("c.def", "name = Unknown Method\nmethod = crystal_ball\n");
  // The name is already taken by a.def, which is read earlier, so this file adds no second entry.
  f.write("d.def", "name = First\nmethod = drift\n");  // a repeated name
  f.write("e.txt", "name = Wrong Suffix\nmethod = naive\n");
  // The length is given explicitly, since the zero byte would otherwise end the string after two
  // bytes.
  f.write("f.def", std::string("\x01\x02\x00\x03", 4));
  // One unknown key discards the whole definition, not just that line.
  f.write("g.def", "name = Unknown Key\nmethod = naive\ncolour = blue\n");
  f.write("h.def", "name = Bad Limits\nmethod = naive\nmin_input_len = 50\nmax_input_len = 10\n");
  f.write("i.def", "name = Third\nmethod = sma\nwindow = 4\nmax_input_len = 500\n");
  // A directory may carry the suffix too, and must not be taken for a definition.
  std::filesystem::create_directory(f.path() + "/j.def");
  // Skipped files don't make the call fail; the usable definitions still load.
  ASSERT_EQ(NXOpenSolverPath(f.path().c_str()), 1);
  EXPECT_EQ(solver_names(), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_EQ(NXSolverMaxInputLen("Third"), 500);
  // No forecast limit is written in i.def: the 0 comes with the moving-average method.
  EXPECT_EQ(NXSolverMaxForecastLen("Third"), 0);
  // Opening again replaces the set.
  orva_test::TempFolder g;
  g.write("x.def", "name = Only\nmethod = naive\n");
  ASSERT_EQ(NXOpenSolverPath(g.path().c_str()), 1);
  EXPECT_EQ(solver_names(), (std::vector<std::string>{"Only"}));
}

TEST_F(NxSolverFolderTest, MissingFolderGivesAnEmptySet) {
  // A full set is opened first, so the count of 0 below shows that a failed open drops the earlier
  // set.
  ASSERT_EQ(NXOpenSolverPath("ModelDrv"), 1);
  EXPECT_NE(NXOpenSolverPath("/nonexistent/orva/solvers"), 1);
  EXPECT_EQ(NXNumSolvers(), 0);
  EXPECT_NE(NXOpenSolverPath(nullptr), 1);
  EXPECT_NE(NXOpenSolverPath(""), 1);
}

TEST_F(NxSolverFolderTest, NameQueriesRejectBadArgumentsWithoutWriting) {
  ASSERT_EQ(NXOpenSolverPath("ModelDrv"), 1);
  // Valid indices end at n - 1, so n itself is the first one refused.
  const int n = NXNumSolvers();
  struct Case {
    const char* what;
    int index;
    int len;
    bool null_buffer;
  } cases[] = {
      {"negative index", -1, 64, false},        {"index past the end", n, 64, false},
      {"large index", INT_MAX, 64, false},      {"null buffer", 0, 64, true},
      {"zero capacity", 0, 0, false},           {"negative capacity", 0, -5, false},
      {"capacity below the name", 0, 5, false},  // "Naive" needs 6 bytes
  };
  for (const Case& c : cases) {
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    // A name that doesn't fit is refused outright, not cut short as the report and form texts are.
    EXPECT_NE(NXGetSolverName(c.index, c.null_buffer ? nullptr : buf, c.len), 1) << c.what;
    for (char ch : buf) ASSERT_EQ(ch, '#') << c.what;
  }
  // Five letters and the terminator fill the buffer exactly, the smallest capacity that is
  // accepted.
  char exact[6];
  EXPECT_EQ(NXGetSolverName(0, exact, sizeof exact), 1);
  EXPECT_STREQ(exact, "Naive");
}

TEST_F(NxSolverFolderTest, LimitQueriesOfUnknownSolversAreZero) {
  ASSERT_EQ(NXOpenSolverPath("ModelDrv"), 1);
  // The cast gives both list elements one type; a bare nullptr would keep the list type from being
  // deduced. Zero is no proof of an unknown solver by itself, as a filter's maximum forecast
  // length is 0 too.
  for (const char* s : {"No Such Solver", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(NXSolverMaxForecastLen(s), 0);
    EXPECT_EQ(NXSolverMinForecastLen(s), 0);
    EXPECT_EQ(NXSolverMinInputLen(s), 0);
    EXPECT_EQ(NXSolverMaxInputLen(s), 0);
    EXPECT_EQ(NXSolverMinNumInputs(s), 0);
    EXPECT_EQ(NXSolverMaxNumInputs(s), 0);
    EXPECT_EQ(NXSolverMinNumOutputs(s), 0);
    EXPECT_EQ(NXSolverMaxNumOutputs(s), 0);
    EXPECT_EQ(NXSolverMaxParamLen(s, 1, 10, 1, 1), 0);
    EXPECT_EQ(NXSolverMaxReportLen(s, 1, 10, 1, 1), 0);
    EXPECT_EQ(NXSolverMaxSettingsLen(s, 1, 10, 1, 1), 0);
  }
  NXCloseSolverPath(nullptr);
  EXPECT_EQ(NXNumSolvers(), 0);
  // The name was valid until the close, so the 0 shows that queries look at the current set.
  EXPECT_EQ(NXSolverMaxInputLen("Naive"), 0);
}

}  // namespace
