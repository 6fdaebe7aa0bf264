// The checks before either pass, the arguments of the calculation, and the call's own state.
#include "chart/indicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/chart/indicator_outcome.h"

namespace {

using orva::chart::Pass;
using orva_test::FakeSolver;
using orva_test::kUntouched;
using orva_test::Outcome;
using orva_test::reset_fake_solver;
using orva_test::TestChart;

// The order in which the checks ask for the limits; the expected query logs are prefixes of this
// list.
const std::vector<std::string> kAllQueries = {"MinInputLen",   "MaxInputLen",   "MaxNumInputs",
                                              "MinNumOutputs", "MaxNumOutputs", "MinForecastLen"};

// `n` must not exceed the six entries, since the end iterator is computed without a check.
std::vector<std::string> first_queries(size_t n) {
  return std::vector<std::string>(kAllQueries.begin(), kAllQueries.begin() + n);
}

struct CheckCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they work only
  // on the two arguments.
  void (*set_up)(FakeSolver&, TestChart&);
  const char* solver;
  const char* error;  // null: the checks pass
  // Shows where the checks stopped: a failure must end them before the next limit is asked for.
  size_t queries;     // how many of the six limit queries are made
};

// The chart has 100 bars, so limits of 101 and 99 miss by one and a limit of 100 just fits. A
// maximum of 0 must be recognised before the length is compared with it, or 100 > 0 would be
// reported as too long instead of as an unknown name.
const CheckCase kCheckCases[] = {
    {"shorter than the minimum", [](FakeSolver& f, TestChart&) { f.min_input_len = 101; }, "Theta",
     "Theta: Input is too short", 1},
    {"inverted close range",
     [](FakeSolver& f, TestChart& c) {
       // The length comes to 40 - 50 + 1 = -9, which is above the minimum of -10. Comparing with
       // the limit alone would accept it, yet an inverted range must be refused.
       f.min_input_len = -10;
       c.set_range(orva_test::kClose, 50, 40);
     },
     "Theta", "Theta: Input is too short", 1},
    {"maximum input length 0", [](FakeSolver& f, TestChart&) { f.max_input_len = 0; }, "Theta",
     "Theta: Algorithm with such name not found", 2},
    {"no server: every limit 0",
     [](FakeSolver& f, TestChart&) {
       // With a minimum of 0 the length check passes, so the maximum of 0, the second query,
       // decides the error.
       f = FakeSolver();
       f.min_input_len = f.max_input_len = f.max_num_inputs = 0;
       f.min_num_outputs = f.max_num_outputs = f.min_forecast_len = 0;
     },
     "", ": Algorithm with such name not found", 2},
    {"longer than the maximum", [](FakeSolver& f, TestChart&) { f.max_input_len = 99; }, "Theta",
     "Theta: Input is too long", 2},
    {"more than one output needed", [](FakeSolver& f, TestChart&) { f.min_num_outputs = 2; },
     "Theta", "Theta: Incorrect number of outputs", 4},
    {"no output possible", [](FakeSolver& f, TestChart&) { f.max_num_outputs = 0; }, "Theta",
     "Theta: Incorrect number of outputs", 5},
    {"no input accepted", [](FakeSolver& f, TestChart&) { f.max_num_inputs = 0; }, "Theta",
     "Theta: Inconsistent inputs", 6},
    {"negative input limit", [](FakeSolver& f, TestChart&) { f.max_num_inputs = -1; }, "Theta",
     "Theta: Inconsistent inputs", 6},
    {"close without values",
     [](FakeSolver&, TestChart& c) { c.series(orva_test::kClose).values = nullptr; }, "Theta",
     "Theta: Inconsistent inputs", 6},
    {"length exactly the minimum and the maximum",
     [](FakeSolver& f, TestChart&) { f.min_input_len = f.max_input_len = 100; }, "Theta", nullptr,
     6},
    {"a negative minimum input length", [](FakeSolver& f, TestChart&) { f.min_input_len = -5; },
     "Theta", nullptr, 6},
    {"no outputs asked of a one-output solver: minimum 0",
     [](FakeSolver& f, TestChart&) { f.min_num_outputs = 0; }, "Theta", nullptr, 6},
};

// Each case runs through both passes, since they must give the same errors after the same queries.
TEST(IndicatorChecks, FailureTableOfBothFunctions) {
  for (Pass pass : {Pass::kPlain, Pass::kWalkForward}) {
    for (const CheckCase& c : kCheckCases) {
      const std::string what =
          std::string(pass == Pass::kPlain ? "plain: " : "walk-forward: ") + c.what;
      // Reset for every case, so that limits and recorded queries do not carry over from the
      // previous one.
      FakeSolver& fake = reset_fake_solver();
      TestChart chart(100);
      // Starts with a full valid range, so the 0 and -1 expected after a failure must have been
      // written by the call.
      chart.set_span(0, 99);
      c.set_up(fake, chart);
      const Outcome o = orva_test::run_indicator(pass, chart, c.solver);
      EXPECT_EQ(fake.queries, first_queries(c.queries)) << what;
      if (!c.error) {  // the checks pass (the walk-forward may still have no bar to compute)
        if (pass == Pass::kPlain) {
          EXPECT_EQ(o.result, 0) << what << ": " << o.error;
          EXPECT_EQ(fake.calculations.size(), 1u) << what;
        }
        continue;
      }
      EXPECT_EQ(o.result, 1) << what;
      EXPECT_EQ(o.error, c.error) << what;
      EXPECT_EQ(o.first, 0) << what;
      EXPECT_EQ(o.last, -1) << what;
      EXPECT_TRUE(fake.calculations.empty()) << what;
      // A refused call must leave the result values alone, not just mark them invalid.
      for (int i = 0; i < 100; ++i) ASSERT_EQ(chart.result_value(i), kUntouched) << what;
    }
  }
}

TEST(IndicatorChecks, AFailedCalculationOfThePlainPass) {
  // Only a status of 1 means success; other non-zero and negative values must fail just as 0 does.
  for (int status : {0, 2, -1, static_cast<int>(0x80000000)}) {
    FakeSolver& fake = reset_fake_solver();
    fake.result = [status](int) { return status; };
    TestChart chart(20);
    const Outcome o = orva_test::run_plain(chart, "Naive");
    EXPECT_EQ(o.result, 1) << status;
    EXPECT_EQ(o.error, "Naive: Calculation failed!") << status;
    EXPECT_EQ(o.first, 0);
    EXPECT_EQ(o.last, -1);
    EXPECT_EQ(chart.result_value(5), kUntouched);
  }
}

// The exception must not leave the call. In the walk-forward it ends the whole pass with its own
// message, unlike a failed status, which only costs the bar concerned.
TEST(IndicatorChecks, AnExceptionEndsTheCallWithNothingValid) {
  for (Pass pass : {Pass::kPlain, Pass::kWalkForward}) {
    FakeSolver& fake = reset_fake_solver();
    fake.throw_on_calculate = true;
    TestChart chart(20);
    const Outcome o = orva_test::run_indicator(pass, chart, "Naive");
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.error, "Naive: Unknown exception!");
    EXPECT_EQ(o.last, -1);
  }
}

TEST(IndicatorChecks, AFailureClearsAnEarlierErrorText) {
  reset_fake_solver().max_input_len = 0;
  TestChart chart(20);
  // Fills the whole field, terminator included, so leftovers of a longer earlier text would show
  // behind the new one.
  std::memset(chart.result()->extended_error, 'z', sizeof chart.result()->extended_error);
  const Outcome o = orva_test::run_plain(chart, "AB");
  EXPECT_EQ(o.error, "AB: Algorithm with such name not found");
  // Begins at the terminator and runs to the end of the field, so the remainder must be zeroed and
  // not merely cut off.
  for (size_t i = o.error.size(); i < kMsxTextSize; ++i)
    ASSERT_EQ(chart.result()->extended_error[i], '\0');
}

// Low starts a bar after the close, and open interest and indicator are empty. That leaves close,
// open, high and volume, exactly the four inputs the solver accepts.
TEST(IndicatorCalculation, ArgumentsOfThePlainCalculation) {
  FakeSolver& fake = reset_fake_solver();
  fake.max_num_inputs = 4;
  fake.min_forecast_len = 3;
  TestChart chart(100);
  chart.set_range(orva_test::kLow, 1, 99);
  chart.set_range(orva_test::kOpenInterest, 0, -1);
  chart.set_range(orva_test::kIndicator, 0, -1);
  ASSERT_EQ(orva_test::run_plain(chart, "Holt Linear Trend").result, 0);
  // Stops the test here if nothing was recorded, because the next line takes a reference to the
  // first element.
  ASSERT_EQ(fake.calculations.size(), 1u);
  const orva_test::RecordedCalculation& c = fake.calculations[0];
  EXPECT_EQ(c.solver, "Holt Linear Trend");
  EXPECT_EQ(c.num_inputs, 4);
  EXPECT_EQ(c.input_len, 100);
  EXPECT_EQ(c.num_outputs, 1);
  EXPECT_EQ(c.forecast_len, 3);
  // Volume follows high directly: a series that is left out closes up and leaves no gap in the
  // matrix.
  const orva_test::Series order[] = {orva_test::kClose, orva_test::kOpen, orva_test::kHigh,
                                     orva_test::kVolume};
  ASSERT_EQ(c.inputs.size(), 400u);
  // The matrix is stored series by series, so value k of series s is at s * 100 + k; the first
  // volume value is at 300.
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 100; ++k)
      ASSERT_EQ(c.inputs[s * 100 + k], orva_test::series_value(order[s], k)) << s << "," << k;
  EXPECT_TRUE(c.names_given);
  // The names must follow the order of the rows, separated by line feeds with none at the end.
  EXPECT_EQ(c.names, "Close\nOpen\nHigh\nVolume");
  EXPECT_TRUE(c.variances_given);
  EXPECT_FALSE(c.date_time_given);
  EXPECT_EQ(c.model_buffer_len, 0);
  EXPECT_FALSE(c.model_buffer_given);
  EXPECT_EQ(c.model_param_len, 0);
  EXPECT_FALSE(c.model_param_given);
  // No known output values: a target solver is not handed made-up ones.
  ASSERT_EQ(c.outputs_in.size(), 103u);
  for (double v : c.outputs_in) ASSERT_TRUE(std::isinf(v) && v > 0);
}

TEST(IndicatorCalculation, OverlappingCallsKeepTheirOwnState) {
  // Two calls on different charts, both inside their calculation at the same moment.
  std::mutex mutex;
  std::condition_variable both_inside;
  int inside = 0;
  // Holds each calculation until the other has arrived, so both calls have their state in use at
  // once. The count is checked under the mutex, so a notification sent before the second wait is
  // not lost, and the timeout keeps a lone call from hanging the test.
  auto rendezvous = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    ++inside;
    both_inside.notify_all();
    both_inside.wait_for(lock, std::chrono::seconds(30), [&] { return inside >= 2; });
  };
  // Each thread writes only its own element and the main thread reads after both joins, so no lock
  // is needed.
  struct Seen {
    Outcome outcome;
    std::vector<double> inputs;
    std::string names;
    std::vector<float> values;
  } seen[2];
  auto call = [&](int which) {
    FakeSolver& fake = reset_fake_solver();
    fake.max_num_inputs = which == 0 ? 1 : 2;
    fake.on_calculate = rendezvous;
    // A different constant per call, so a value that strays into the other chart is recognisable.
    fake.output = [which](int, int) { return which == 0 ? 11.0 : 22.0; };
    // The calls differ in size and start as well: call 0 uses bars 0 to 39, 40 values, and call 1
    // uses bars 1 to 49, 49 values.
    TestChart chart(40 + 10 * which);
    chart.set_range(orva_test::kClose, which, 39 + 10 * which);
    chart.set_range(orva_test::kOpen, which, 39 + 10 * which);
    chart.set_span(which, 39 + 10 * which);
    seen[which].outcome = orva_test::run_plain(chart, which == 0 ? "A" : "B");
    if (!fake.calculations.empty()) {
      seen[which].inputs = fake.calculations[0].inputs;
      seen[which].names = fake.calculations[0].names;
    }
    seen[which].values = chart.valid_values();
  };
  std::thread a(call, 0), b(call, 1);
  a.join();
  b.join();
  EXPECT_EQ(seen[0].outcome.result, 0) << seen[0].outcome.error;
  EXPECT_EQ(seen[1].outcome.result, 0) << seen[1].outcome.error;
  EXPECT_EQ(seen[0].names, "Close");
  EXPECT_EQ(seen[1].names, "Close\nOpen");
  ASSERT_EQ(seen[0].inputs.size(), 40u);
  // Two series of 49 values, so the open row begins at index 49.
  ASSERT_EQ(seen[1].inputs.size(), 2u * 49);
  EXPECT_EQ(seen[0].inputs[0], orva_test::series_value(orva_test::kClose, 0));
  EXPECT_EQ(seen[1].inputs[0], orva_test::series_value(orva_test::kClose, 1));
  EXPECT_EQ(seen[1].inputs[49], orva_test::series_value(orva_test::kOpen, 1));
  EXPECT_EQ(seen[0].outcome.first, 0);
  EXPECT_EQ(seen[0].outcome.last, 39);
  EXPECT_EQ(seen[1].outcome.first, 1);
  EXPECT_EQ(seen[1].outcome.last, 49);
  EXPECT_EQ(seen[0].values, std::vector<float>(40, 11.0f));
  EXPECT_EQ(seen[1].values, std::vector<float>(49, 22.0f));
}

}  // namespace
