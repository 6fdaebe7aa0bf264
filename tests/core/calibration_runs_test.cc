// The runs that check a forecast's variances (core/interval_calibration.h), seen by the method
// that they run.
#include <gtest/gtest.h>

#include <vector>

#include "core/interval_calibration.h"
#include "core/method.h"

namespace {

// A method that only records what its checking runs see: every series' first `length` values,
// compared with the call's own.
struct SeenByChecks {
  const orva::MethodInput* call = nullptr;
  int runs = 0;
  int wrong = 0;
};
SeenByChecks seen;

orva::Status record_run(const orva::MethodInput& in, const orva::ParamMap&,
                        orva::MethodOutput* out) {
  if (in.checking) {
    ++seen.runs;
    for (int s = 0; s < in.num_inputs; ++s)
      for (int t = 0; t < in.length; ++t)
        if (in.series(s)[t] != seen.call->series(s)[t]) ++seen.wrong;
  }
  out->values.assign(static_cast<size_t>(in.num_outputs) * in.span(), 0.0);
  out->variances.assign(out->values.size(), 1.0);
  return orva::kOk;
}

TEST(IntervalCalibrationRuns, EveryCheckingRunReadsTheFirstValuesOfEverySeries) {
  const orva::MethodDescription method{
      "record",
      "records its runs",
      orva::SolverKind::kPredictor,
      {},
      [](const orva::Settings&) { return 2; },
      [](const orva::Settings&, int, int) { return 100; },
      [](const orva::MethodInput&, orva::ParamMap*) { return orva::kOk; },
      record_run};
  const int n = 40, series = 3;
  std::vector<double> matrix(static_cast<size_t>(series) * n);
  for (size_t i = 0; i < matrix.size(); ++i) matrix[i] = static_cast<double>(i);
  const orva::Settings settings{{"interval_origins", 6}};
  orva::MethodInput in;
  in.inputs = matrix.data();
  in.num_inputs = series;
  in.length = n;
  in.num_outputs = 2;
  in.forecast_len = 3;
  in.settings = &settings;
  seen = SeenByChecks{&in};
  orva::ParamMap params;
  orva::calibrate_intervals(method, in, &params);
  EXPECT_EQ(seen.runs, 6);
  EXPECT_EQ(seen.wrong, 0);
}

}  // namespace
