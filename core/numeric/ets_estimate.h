// Fitting ETS models by likelihood, and choosing among them by AICc.
//
// A fit starts where R's forecast package starts (small weights: alpha = 0.2 / m of its range,
// beta = 0.1 alpha, gamma = 0.01 (1 - alpha), phi = 0.978; states from ets_initial_states) and
// runs a Nelder-Mead search over the weights, the initial level and trend and, for seasons of
// at most kOptimisedSeason, the initial seasonal states (longer seasons keep their decomposition
// values), within the usual region 1e-4 <= alpha <= 0.9999, 1e-4 <= beta <= alpha,
// 1e-4 <= gamma <= 1 - alpha, 0.8 <= phi <= 0.98. Each weight has its own coordinate on its own
// range and the joint limits reject a point, as R does; mapping beta onto [1e-4, alpha] instead
// lets beta follow alpha up. That matters: on many hourly series the likelihood (like the
// one-step error) has its highest point at alpha near 1 and beta near alpha, a model whose
// forecasts extrapolate the latest slope for days; the search from small weights stays in the
// basin of the smooth model. Each evaluation is one O(n) run of the filter.
#ifndef ORVA_CORE_NUMERIC_ETS_ESTIMATE_H
#define ORVA_CORE_NUMERIC_ETS_ESTIMATE_H

#include <vector>

#include "core/numeric/ets_model.h"

namespace orva {

constexpr int kOptimisedSeason = 24;

struct EtsFitResult {
  EtsModel model;
  EtsRun run;  // over the fitted data
  double minus_two_loglik = 0.0;
  double aic = 0.0;
  double aicc = 0.0;
};

// Fits form to y[0..n). False when the data cannot carry the form: too short for its parameters
// or two seasons, not strictly positive for a multiplicative form, or no admissible start.
// The weights move on logistic coordinates, or with linear_weights on linear ones (a unit step
// is a tenth of the range, points outside rejected). Measured on R's datasets and hourly
// electricity windows against R's ets() and hw(): linear coordinates leave small starting weights
// sooner where the data want large ones (a seasonal weight stuck at its lower limit on
// JohnsonJohnson doubled the Holt-Winters error), the better choice for the fixed forms; for the
// model choice the logistic ones gave the better hourly forecasts and interval coverage.
bool ets_estimate(const EtsModelForm& form, const double* y, int n, EtsFitResult* fit,
                  bool linear_weights = false);

// The forms Auto ETS compares for season length m (1: none): additive errors with none or
// additive season, multiplicative errors with any season; no multiplicative trend, and no
// additive error with multiplicative season (infinite forecast variances). Multiplicative forms
// only when positive is true, seasonal forms only when m > 1.
std::vector<EtsModelForm> ets_candidates(int m, bool positive);

// Fits every candidate and keeps the one with the lowest AICc. False when none fits.
bool ets_choose(const std::vector<EtsModelForm>& candidates, const double* y, int n,
                EtsFitResult* best);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_ETS_ESTIMATE_H
