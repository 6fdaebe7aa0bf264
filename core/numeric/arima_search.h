// Fitting seasonal ARIMA models and the automatic choice of one.
//
// One order is fitted to the differenced series by minimising the conditional sum of squares
// and, where asked, then the exact likelihood from there (quasi-Newton, numerical gradients).
// Coefficients are optimised through partial autocorrelations in (-1, 1) (tanh of free values,
// then the Durbin-Levinson recursion), so every autoregressive factor is stationary and every
// moving-average factor invertible; the mean is concentrated out in closed form. A fit with a
// root of modulus below 1.01 in any factor is rejected, as near-cancelling or near-unit roots
// give unstable forecasts.
//
// The automatic choice: D by the seasonal strength, d by repeated KPSS tests on the seasonally
// differenced series, then a stepwise search over (p, q, P, Q) and the constant (allowed where
// d + D < 2) by AICc, from (2,d,2)(1,D,1), (0,d,0)(0,D,0), (1,d,0)(1,D,0) and (0,d,1)(0,D,1),
// moving to the first neighbour (one or both of p, q or of P, Q changed by one, or the constant
// toggled) that improves it, until none does or the model or work budget is spent. Each
// candidate of a conditional search starts from the best model's partial autocorrelations.
// Long or seasonal series are searched by the conditional criterion; the best orders by it are then
// refitted by the exact likelihood (a bounded optimisation from the conditional fit; none where the
// state is too large for the length to afford one), best first, and the first admissible refit is
// the model (the conditional fit when none is).
#ifndef ORVA_CORE_NUMERIC_ARIMA_SEARCH_H
#define ORVA_CORE_NUMERIC_ARIMA_SEARCH_H

#include <cmath>
#include <vector>

#include "core/numeric/arima_model.h"

namespace orva {

struct ArimaFit {
  ArimaOrder order;
  ArimaCoefficients coef;
  double loglik = 0.0;
  double sigma2 = 0.0;
  double aicc = HUGE_VAL;  // +infinity for a rejected fit
  bool exact = false;      // by the exact likelihood, else by the conditional sum of squares
  // The free values optimised: per factor, atanh of its partial autocorrelations.
  std::vector<double> free;
};

// Fits order to the differenced series w. The conditional fit starts from the partial
// autocorrelations of *start where the factors overlap (a factor one order longer starts from
// the same polynomial), else from zero. False when no admissible fit was found.
bool fit_arima_order(const std::vector<double>& w, const ArimaOrder& order, bool exact,
                     ArimaFit* fit, const ArimaFit* start = nullptr);

struct ArimaSearchLimits {
  int max_p = 5, max_q = 5, max_P = 2, max_Q = 2;
  int max_d = 2, max_D = 1;
  int d = -1, D = -1;  // differences to use, -1 to choose them
  int max_models = 94;
  // Work budget of the search in points filtered (one evaluation of the criterion on N points
  // of a model with state dimension r costs N r for the conditional sum of squares and about
  // N r^2 for the exact likelihood); the best model so far is kept when it runs out.
  double max_work = 2e8;
  // Seasonal orders P and Q are left at zero above this season length (the state would be too
  // large); seasonal differencing is still considered.
  int max_seasonal_arma_period = 60;
};

// Chooses and fits a model of y[0..n) with season length m. False only when n is too short
// for any model (fewer than 3 points after differencing).
bool auto_arima(const double* y, int n, int m, const ArimaSearchLimits& limits, ArimaFit* best);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_ARIMA_SEARCH_H
