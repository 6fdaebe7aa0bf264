// Runs the forecast indicator logic against the calling thread's solver stand-in.
#ifndef ORVA_TESTS_CHART_INDICATOR_OUTCOME_H
#define ORVA_TESTS_CHART_INDICATOR_OUTCOME_H

#include <string>

#include "chart/indicator.h"
#include "tests/chart/fake_solver_calls.h"
#include "tests/chart/test_chart.h"

namespace orva_test {

// What one call left behind, copied out of the chart so that it can be checked after the chart is
// gone.
struct Outcome {
  // Neither 0 nor 1, the two results the tests expect, so an unset outcome cannot pass for either.
  int result = -1;
  int first = 0;
  int last = 0;
  std::string error;
};

inline Outcome run_indicator(orva::chart::Pass pass, TestChart& chart,
                             const char* solver = "Solver") {
  Outcome o;
  o.result =
      orva::chart::run_indicator(pass, fake_solver_calls(), solver, *chart.data(), chart.result());
  o.first = chart.result_info().first_valid;
  o.last = chart.result_info().last_valid;
  o.error = chart.result()->extended_error;
  return o;
}

inline Outcome run_plain(TestChart& chart, const char* solver = "Solver") {
  return run_indicator(orva::chart::Pass::kPlain, chart, solver);
}

inline Outcome run_walk_forward(TestChart& chart, const char* solver = "Solver") {
  return run_indicator(orva::chart::Pass::kWalkForward, chart, solver);
}

}  // namespace orva_test

#endif  // ORVA_TESTS_CHART_INDICATOR_OUTCOME_H
