/*
 * Holds the forecasting methods in one table that find_method scans by id, so a method listed here
 * can be found.
 */
#include "core/method.h"
#include "core/methods/methods.h"

namespace orva {

const std::vector<const MethodDescription*>& all_methods() {
  // Built once, on the first call, so references and pointers handed out stay valid afterwards.
  static const std::vector<const MethodDescription*> methods = {
      &naive_method(),
      &drift_method(),
      &seasonal_naive_method(),
      &simple_exponential_smoothing_method(),
      &holt_method(),
      &damped_trend_method(),
      &holt_winters_method(),
      &auto_ets_method(),
      &theta_method(),
      &autoregressive_method(),
      &auto_arima_method(),
      &lagged_regression_method(),
      &simple_moving_average_method(),
      &exponential_moving_average_method(),
      &local_level_method(),
      &ridge_regression_method(),
  };
  return methods;
}

// The match is exact and case-sensitive; the earlier of two equal ids wins, and an unknown id
// gives null.
const MethodDescription* find_method(const std::string& id) {
  for (const MethodDescription* m : all_methods()) {
    if (id == m->id) return m;
  }
  return nullptr;
}

}  // namespace orva
