// Forecast calls through the exports: every rejected call leaves the caller's buffers as they
// were; an accepted one writes the whole matrices, the parameter text within its capacity and
// the forecast time stamps.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/core/core_test_support.h"
#include "tests/core/temp_folder.h"

namespace {

using orva_test::Call;
using orva_test::kInf;

// Small limits make every limit reachable.
constexpr char kLimitedSes[] =
    "name = Limited\nmethod = ses\nmin_input_len = 4\nmax_input_len = 10\n"
    "min_forecast_len = 1\nmax_forecast_len = 3\nmin_inputs = 1\nmax_inputs = 2\n"
    "min_outputs = 1\nmax_outputs = 1\n";
// The window of 3 is what applies when a call's parameter text gives none that counts.
constexpr char kFilter[] = "name = Filter\nmethod = sma\nwindow = 3\n";
constexpr char kTarget[] = "name = Target\nmethod = ridge_regression\nmax_inputs = 2\n";
// The period of 4 differs from the 6 that one rejected update passes in its text, so the two can
// be told apart.
constexpr char kSeasonal[] = "name = Seasonal\nmethod = holt_winters\nperiod = 4\n";

class NxForecastTest : public ::testing::Test {
 protected:
  // Four definitions must give four solvers. Without that check a skipped definition would make
  // its rejection rows pass as an unknown solver.
  void SetUp() override {
    folder_.write("1.def", kLimitedSes);
    folder_.write("2.def", kFilter);
    folder_.write("3.def", kTarget);
    folder_.write("4.def", kSeasonal);
    ASSERT_EQ(NXOpenSolverPath(folder_.path().c_str()), 1);
    ASSERT_EQ(NXNumSolvers(), 4);
  }
  void TearDown() override { NXCloseSolverPath(nullptr); }

  // A member, so that it outlives the test body and TearDown, which closes the set before the
  // folder object is destroyed.
  orva_test::TempFolder folder_;
};

// The arguments of one call, with sentinels in every buffer the library may write.
struct Args {
  // The defaults form a valid call: 6 values lie within 4 to 10 and a forecast of 2 within 1 to 3.
  // A rejection row therefore changes only what it is about, plus whatever would otherwise be
  // refused first.
  std::string solver = "Limited";
  const char* solver_ptr = nullptr;
  bool null_solver = false;
  int num_inputs = 1;
  int input_len = 6;
  int num_outputs = 1;
  int forecast_len = 2;
  std::vector<double> inputs = std::vector<double>(40, 1.5);
  // Far longer than the largest span asked for, 2 outputs of 6 + 2 values, so a write past the
  // span lands on a sentinel and not outside the vector.
  std::vector<double> outputs = std::vector<double>(80, -7.0);
  std::vector<double> variances = std::vector<double>(80, -8.0);
  std::vector<double> stamps = std::vector<double>(40, -9.0);
  std::vector<char> params = std::vector<char>(4096, 'x');
  bool null_inputs = false, null_outputs = false, null_variances = false;
  int param_len = 4096;

  // The last byte ends the run of 'x', so reading the untouched buffer as a string stops inside
  // it.
  Args() { params.back() = '\0'; }
  // Refills the buffer before copying, so the bytes after the new terminator are sentinels again
  // and no older text survives. The text and its terminator must fit the 4096 bytes.
  void text(const std::string& t) {
    std::fill(params.begin(), params.end(), 'x');
    std::memcpy(params.data(), t.c_str(), t.size() + 1);
  }
  // Both exports take the same arguments, so one function pointer serves for either. The null
  // flags replace a pointer only in the call; the vectors stay in place and can still be compared
  // afterwards.
  int run(bool update) {
    auto f = update ? NXSolverUpdateForecasts : NXSolverCalculateForecasts;
    return f(null_solver ? nullptr : solver.c_str(), num_inputs, input_len,
             null_inputs ? nullptr : inputs.data(), num_outputs, forecast_len,
             null_outputs ? nullptr : outputs.data(), null_variances ? nullptr : variances.data(),
             stamps.data(), nullptr, 0, nullptr, param_len, params.data());
  }
};

TEST_F(NxForecastTest, RejectedCallsLeaveEveryBufferAsItWas) {
  struct Case {
    const char* what;
    bool update;
    // Turns the valid default call into the rejected one. It gets a fresh Args each time, so rows
    // don't influence each other.
    std::function<void(Args*)> change;
  } cases[] = {
      {"unknown solver", false, [](Args* a) { a->solver = "No Such Solver"; }},
      {"null solver", false, [](Args* a) { a->null_solver = true; }},
      {"zero inputs", false, [](Args* a) { a->num_inputs = 0; }},
      {"negative inputs", false, [](Args* a) { a->num_inputs = -1; }},
      {"zero input length", false, [](Args* a) { a->input_len = 0; }},
      {"negative input length", false, [](Args* a) { a->input_len = -6; }},
      {"zero outputs", false, [](Args* a) { a->num_outputs = 0; }},
      {"negative forecast length", false, [](Args* a) { a->forecast_len = -1; }},
      {"input shorter than the minimum", false, [](Args* a) { a->input_len = 3; }},
      {"input longer than the maximum", false, [](Args* a) { a->input_len = 11; }},
      {"forecast below the minimum", false, [](Args* a) { a->forecast_len = 0; }},
      {"forecast above the maximum", false, [](Args* a) { a->forecast_len = 4; }},
      {"too many inputs", false, [](Args* a) { a->num_inputs = 3; }},
      {"too many outputs", false, [](Args* a) { a->num_outputs = 2; }},
      {"filter with a forecast", false, [](Args* a) { a->solver = "Filter"; }},
      {"target with a forecast", false,
       [](Args* a) {
         // A target solver reads known values from the output matrix. They are all filled in here,
         // so the default forecast length of 2 is what remains to be refused.
         a->solver = "Target";
         std::fill(a->outputs.begin(), a->outputs.end(), 1.0);
       }},
      {"more outputs than inputs", false,
       [](Args* a) {
         a->solver = "Filter";
         // A filter refuses a forecast anyway, so it is set to 0 to leave two outputs against one
         // input as the cause.
         a->forecast_len = 0;
         a->num_outputs = 2;
       }},
      {"null input matrix", false, [](Args* a) { a->null_inputs = true; }},
      {"null output matrix", false, [](Args* a) { a->null_outputs = true; }},
      {"null variance matrix", false, [](Args* a) { a->null_variances = true; }},
      {"NaN input", false, [](Args* a) { a->inputs[3] = std::nan(""); }},
      {"infinite input", false, [](Args* a) { a->inputs[5] = kInf; }},
      {"setting out of range", false, [](Args* a) { a->text("fit_window = -3\n"); }},
      {"parameter text does not fit", false, [](Args* a) { a->param_len = 12; }},
      {"update with a season longer than the input holds", true,
       [](Args* a) {
         // Ten values would hold two seasons of the definition's period 4, which need 8. The
         // refusal thus depends on the period 6 in the parameter text being the one that is
         // checked.
         a->solver = "Seasonal";
         a->input_len = 10;  // two seasons of 6 need 12
         a->text(
             "method = holt_winters\nout1.period = 6\nout1.alpha = 0.5\nout1.beta = 0.1\n"
             "out1.gamma = 0.1\n");
       }},
      {"target with too few known values", false,
       [](Args* a) {
         a->solver = "Target";
         a->forecast_len = 0;
         // Two of the six target values are known; infinity marks the others as unknown.
         a->outputs[0] = 1.0;
         a->outputs[1] = 2.0;
         for (int t = 2; t < 6; ++t) a->outputs[t] = kInf;
       }},
      {"update without parameters", true, [](Args* a) { a->text(""); }},
      {"update with another method's parameters", true,
       [](Args* a) { a->text("method = holt\nout1.alpha = 0.5\nout1.beta = 0.1\n"); }},
      {"update missing a parameter", true, [](Args* a) { a->text("method = ses\n"); }},
      {"update with a parameter out of range", true,
       [](Args* a) { a->text("method = ses\nout1.alpha = 2\n"); }},
      {"update with a malformed parameter", true,
       [](Args* a) { a->text("method = ses\nout1.alpha = half\n"); }},
      {"update without a parameter buffer", true, [](Args* a) { a->param_len = 0; }},
  };
  for (const Case& c : cases) {
    Args a;
    c.change(&a);
    // Copied after the change, because a row may itself alter the outputs or the text. The
    // comparison must start from what the library was handed.
    const Args before = a;
    // Only 1 means success. Which other value comes back is left open.
    EXPECT_NE(a.run(c.update), 1) << c.what;
    EXPECT_EQ(a.outputs, before.outputs) << c.what;
    EXPECT_EQ(a.variances, before.variances) << c.what;
    EXPECT_EQ(a.stamps, before.stamps) << c.what;
    EXPECT_EQ(a.params, before.params) << c.what;
  }
}

TEST_F(NxForecastTest, AcceptedCallWritesMatricesTextAndStamps) {
  Args a;
  // An empty text carries no settings, so the definition's own apply, and the buffer is free for
  // the result.
  a.text("");
  for (int t = 0; t < 6; ++t) a.inputs[t] = 10 + t % 3;
  for (int t = 0; t < 6; ++t) a.stamps[t] = 100 + 2 * t;
  for (int t = 6; t < 8; ++t) a.stamps[t] = kInf;
  ASSERT_EQ(a.run(false), 1);
  // The span is the 6 input positions followed by the 2 forecasts.
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(std::isfinite(a.outputs[i])) << i;
    EXPECT_GE(a.variances[i], 0.0) << i;
  }
  // Nothing beyond the output span is touched.
  EXPECT_EQ(a.outputs[8], -7.0);
  EXPECT_EQ(a.variances[8], -8.0);
  // Forecast stamps continue the step of the input stamps; the rest stays.
  EXPECT_EQ(a.stamps[6], 112);
  // The stamps run 100, 102 up to 110, so the step of 2 gives 112 and 114.
  EXPECT_EQ(a.stamps[7], 114);
  EXPECT_EQ(a.stamps[8], -9.0);
  const std::string text(a.params.data());
  // A search from the end limited to position 0 is a prefix test. The method line matters because
  // an update refuses text that names another method.
  EXPECT_EQ(text.rfind("method = ses\n", 0), 0u) << text;
  EXPECT_NE(text.find("out1.alpha = "), std::string::npos) << text;
}

// Equal stamps have a step of 0, which gives nothing to continue. The forecast itself still
// succeeds, and only the stamps to be filled in stay infinite.
TEST_F(NxForecastTest, StampsThatDoNotIncreaseAreLeftAlone) {
  Args a;
  for (int t = 0; t < 6; ++t) a.stamps[t] = 5.0;
  a.stamps[6] = a.stamps[7] = kInf;
  ASSERT_EQ(a.run(false), 1);
  EXPECT_EQ(a.stamps[6], kInf);
  EXPECT_EQ(a.stamps[7], kInf);
}

TEST_F(NxForecastTest, WithoutAParameterBufferTheCalculationStillRuns) {
  Call c("Limited", {1, 2, 3, 2, 1, 2}, 1, 0);
  // Called directly, since the parameter buffer has to be null with length 0. Calculation accepts
  // that, while an update without a buffer is refused.
  EXPECT_EQ(
      NXSolverCalculateForecasts("Limited", 1, 6, c.inputs.data(), 1, 1, c.outputs.data(),
                                 c.variances.data(), nullptr, nullptr, 0, nullptr, 0, nullptr),
      1);
  // Position 6 is the forecast, right after the six inputs at 0 to 5.
  EXPECT_TRUE(std::isfinite(c.value(0, 6)));
}

TEST_F(NxForecastTest, UpdateReproducesTheCalculation) {
  Call c("Limited", {4, 6, 5, 7, 6, 8, 7, 9}, 3);
  ASSERT_EQ(c.calculate(), 1);
  const std::vector<double> values = c.outputs, variances = c.variances;
  const std::string text = c.param_text();
  // Without the reset, an update that wrote nothing would pass on the values left by the
  // calculation.
  c.reset_outputs();
  ASSERT_EQ(c.update(), 1);
  // Compared exactly, not within a tolerance: the parameters must survive the trip through text
  // without any loss that shows in the results.
  EXPECT_EQ(c.outputs, values);
  EXPECT_EQ(c.variances, variances);
  EXPECT_EQ(c.param_text(), text);
}

TEST_F(NxForecastTest, SettingsInTheParameterTextApply) {
  Call c("Filter", {3, 6, 9, 3, 6}, 0);
  c.set_param_text("window = 2\n");
  ASSERT_EQ(c.calculate(), 1);
  // The last two values give (3 + 6) / 2 = 4.5, whereas the definition's window would give (9 + 3
  // + 6) / 3 = 6.
  EXPECT_DOUBLE_EQ(c.value(0, 4), 4.5);
  EXPECT_NE(c.param_text().find("window = 2\n"), std::string::npos);
  // Another method's text is not read as settings.
  c.set_param_text("method = ema\nwindow = 4\n");
  ASSERT_EQ(c.calculate(), 1);
  EXPECT_DOUBLE_EQ(c.value(0, 4), 6.0);  // the definition's window of 3
}

}  // namespace
