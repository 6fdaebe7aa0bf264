// The failure messages of the forecast indicators, as the extended error text shows them after
// the solver name and ": ".
#ifndef ORVA_CHART_MESSAGES_H
#define ORVA_CHART_MESSAGES_H

namespace orva::chart {

constexpr char kInputTooShort[] = "Input is too short";
constexpr char kSolverNotFound[] = "Algorithm with such name not found";
constexpr char kInputTooLong[] = "Input is too long";
constexpr char kIncorrectOutputs[] = "Incorrect number of outputs";
constexpr char kInconsistentInputs[] = "Inconsistent inputs";
constexpr char kCalculationFailed[] = "Calculation failed!";
constexpr char kResultsOutOfBounds[] = "Results out of bounds!";
constexpr char kUnknownException[] = "Unknown exception!";

}  // namespace orva::chart

#endif  // ORVA_CHART_MESSAGES_H
