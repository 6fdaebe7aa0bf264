// Exponential smoothing state-space models ETS(error, trend, season) with additive or
// multiplicative errors, no, additive or additive-damped trend and no, additive or multiplicative
// season (Hyndman, Koehler, Ord and Snyder, "Forecasting with Exponential Smoothing", 2008).
//
// With d = phi b (0 without trend, b without damping), the one-step mean is
//   mu_t = l + d + s  (additive season)   or   (l + d) s  (multiplicative season), s = s_(t-m),
// and with the error  e = y - mu  the states move on as
//   l <- l + d + alpha e / q,   b <- d + beta e / q,   s_t = s + gamma e / r,
// q = s and r = l + d for a multiplicative season, q = r = 1 otherwise. The error form does not
// change these recursions: it changes the likelihood (relative errors e / mu and the Jacobian
// sum of log |mu|) and the forecast variances. Each step costs O(1): the seasonal states live in
// a ring indexed by the position in the season.
#ifndef ORVA_CORE_NUMERIC_ETS_MODEL_H
#define ORVA_CORE_NUMERIC_ETS_MODEL_H

#include <string>
#include <vector>

namespace orva {

enum class EtsTrend { kNone, kAdditive, kDamped };
enum class EtsSeason { kNone, kAdditive, kMultiplicative };

struct EtsModelForm {
  bool multiplicative_error = false;
  EtsTrend trend = EtsTrend::kNone;
  EtsSeason season = EtsSeason::kNone;
  int period = 1;  // season length; 1 without season

  bool has_trend() const { return trend != EtsTrend::kNone; }
  bool has_season() const { return season != EtsSeason::kNone; }
  // Smoothing weights and damping: alpha, beta, gamma, phi as the form has them.
  int weights() const;
  // Initial states estimated: level, trend, and period - 1 seasonal states (they are normalised).
  int initial_states() const;
  // "ETS(M,Ad,N)".
  std::string name() const;
  // True for the forms that need strictly positive data.
  bool multiplicative() const {
    return multiplicative_error || season == EtsSeason::kMultiplicative;
  }
};

struct EtsModel {
  EtsModelForm form;
  double alpha = 0.5;
  double beta = 0.0;
  double gamma = 0.0;
  double phi = 1.0;  // 1 unless damped
  double level = 0.0;
  double trend = 0.0;
  // Seasonal states of the first season in time order: s[j] is the season of position j.
  std::vector<double> season;
};

// The states after a run and what the likelihood needs.
struct EtsRun {
  double level = 0.0;
  double trend = 0.0;
  std::vector<double> season;  // ring: season[t mod period] is the state for position t
  int next = 0;                // the position after the data
  double sse = 0.0;            // sum of squared errors: e (additive) or e / mu (multiplicative)
  double sum_log_mu = 0.0;     // sum of log |mu| (multiplicative error)
  int n = 0;
  std::vector<double> fitted;  // the one-step means, when asked for
};

// Runs the model over y[0..n). False when a state or mean leaves the finite numbers, or a
// multiplicative form meets a mean, level or seasonal state that is not positive.
bool ets_run(const EtsModel& model, const double* y, int n, bool keep_fitted, EtsRun* run);

// Minus twice the log-likelihood with the error variance concentrated out:
// n log(2 pi sse / n) + n, plus 2 sum log |mu| for multiplicative errors.
double ets_minus_two_loglik(const EtsModelForm& form, const EtsRun& run);

// Quantities estimated: weights, initial states and the error variance.
int ets_parameter_count(const EtsModelForm& form);

// The error variance: sse / (n - estimated weights and states), at least one degree of freedom.
double ets_sigma2(const EtsModelForm& form, const EtsRun& run);

// Point forecasts (the conditional means of the state recursions) and forecast variances for
// h = 1..horizon from the state after the data. Additive-error forms without multiplicative
// season and multiplicative-error forms without multiplicative season have closed forms
// (classes 1 and 2 of the reference above); the rest are simulated from the fitted model with a
// fixed seed, so the same call gives the same numbers; `rough` simulates a fifth of the paths.
void ets_forecast(const EtsModel& model, const EtsRun& run, double sigma2, int horizon,
                  double* mean, double* variance, bool rough = false);

// Starting states from the first seasons: classical decomposition for the seasonal states, then
// a line (or the mean, without trend) through the first seasonally adjusted values. False when
// the data are too short for the season or a multiplicative season meets a value that is not
// positive.
bool ets_initial_states(const EtsModelForm& form, const double* y, int n, EtsModel* model);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_ETS_MODEL_H
