// What kind of solver a solver is, as the sign of NXSolverMaxForecastLen's answer tells: the one
// reading of that rule for every side (the solver library, the server, the tools, the examples).
#ifndef ORVA_SOLVER_SOLVER_KIND_H
#define ORVA_SOLVER_SOLVER_KIND_H

namespace orva {

// A predictor forecasts (its longest forecast is above 0), a filter transforms its inputs (0),
// a target solver computes a target series (below 0).
enum class SolverKind { kPredictor, kFilter, kTarget };

inline SolverKind solver_kind(int max_forecast_len) {
  return max_forecast_len > 0    ? SolverKind::kPredictor
         : max_forecast_len == 0 ? SolverKind::kFilter
                                 : SolverKind::kTarget;
}

// "predictor", "filter" or "target".
inline const char* solver_kind_name(SolverKind kind) {
  switch (kind) {
    case SolverKind::kPredictor:
      return "predictor";
    case SolverKind::kFilter:
      return "filter";
    case SolverKind::kTarget:
      return "target";
  }
  return "";
}

inline const char* solver_kind_name(int max_forecast_len) {
  return solver_kind_name(solver_kind(max_forecast_len));
}

}  // namespace orva

#endif  // ORVA_SOLVER_SOLVER_KIND_H
