// Additive exponential smoothing state-space models (additive errors; none, additive or damped
// trend; none or additive season), with the initial state estimated by least squares.
//
//   prediction  yhat_t = l + phi b + s_(t-m)
//   error       e_t = y_t - yhat_t
//   level       l <- l + phi b + alpha e_t
//   trend       b <- phi b + beta e_t
//   season      s_t = s_(t-m) + gamma e_t
// For fixed smoothing parameters the one-step errors are affine in the initial state, so the
// initial state that minimises the sum of squared errors is the solution of a small linear least
// squares problem; seasonal initial states are constrained to sum to zero.
#ifndef ORVA_CORE_NUMERIC_ETS_FILTER_H
#define ORVA_CORE_NUMERIC_ETS_FILTER_H

#include <vector>

namespace orva {

struct EtsForm {
  bool trend = false;
  bool damped = false;
  int period = 1;  // above 1: additive season of this period
  bool seasonal() const { return period > 1; }
  int state_size() const { return 1 + (trend ? 1 : 0) + (seasonal() ? period : 0); }
  // Initial states estimated (seasonal states sum to zero).
  int free_states() const { return state_size() - (seasonal() ? 1 : 0); }
  int smoothing_params() const {
    return 1 + (trend ? 1 : 0) + (seasonal() ? 1 : 0) + (damped ? 1 : 0);
  }
};

struct EtsParams {
  double alpha = 0.5;
  double beta = 0.0;
  double gamma = 0.0;
  double phi = 1.0;
};

// Sum of squared one-step errors over y[0..n) at the best initial state; +infinity when the
// least squares problem cannot be solved.
double ets_concentrated_sse(const EtsForm& form, const EtsParams& p, const double* y, int n);

struct EtsFit {
  double sse = 0.0;
  std::vector<double> fitted;       // one-step predictions, n values
  std::vector<double> final_state;  // state after the last observation
};

// Runs the model over y[0..n) from the least-squares initial state. False when the initial state
// cannot be found or the run does not stay finite.
bool ets_run(const EtsForm& form, const EtsParams& p, const double* y, int n, EtsFit* fit);

// Forecast means and error variances for h = 1..horizon from the state after the data.
// Variance of step h: sigma2 (1 + sum_{j=1}^{h-1} c_j^2), c_j = alpha + beta (phi + ... + phi^j)
// + gamma [j is a multiple of the period].
void ets_forecast(const EtsForm& form, const EtsParams& p, const std::vector<double>& state,
                  double sigma2, int horizon, double* mean, double* variance);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_ETS_FILTER_H
