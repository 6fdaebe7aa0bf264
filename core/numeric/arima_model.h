// Seasonal ARIMA(p,d,q)(P,D,Q)m models: their polynomials, the conditional sum of squares, the
// exact Gaussian likelihood by the Kalman filter of the state-space form, and forecasts with
// their variances from the same form.
//
// The model of a series y is
//   phi(B) Phi(B^m) (w_t - mean) = theta(B) Theta(B^m) e_t,   w = (1 - B)^d (1 - B^m)^D y,
// phi(z) = 1 - phi_1 z - ..., theta(z) = 1 + theta_1 z + ... (the sign convention of R's
// arima()), e_t independent N(0, sigma2). The likelihood is that of the differenced series w,
// which is what a diffuse prior on the integrated states gives. The ARMA part of w is in the
// state form of Harvey: state dimension r = max(p + mP, q + mQ + 1), w_t - mean the first state,
// transition with the autoregressive coefficients in the first column and ones above the
// diagonal, and the shock loading (1, theta_1, ..., theta_(r-1)) of the expanded MA polynomial.
#ifndef ORVA_CORE_NUMERIC_ARIMA_MODEL_H
#define ORVA_CORE_NUMERIC_ARIMA_MODEL_H

#include <string>
#include <vector>

namespace orva {

struct ArimaOrder {
  int p = 0, d = 0, q = 0;
  int P = 0, D = 0, Q = 0;
  int m = 1;              // season length; seasonal orders are zero when m is 1
  bool constant = false;  // a mean of the differenced series is estimated
  int coefficients() const { return p + q + P + Q + (constant ? 1 : 0); }
};

struct ArimaCoefficients {
  std::vector<double> ar, ma, sar, sma;  // phi, theta, Phi, Theta
  double mean = 0.0;                     // of the differenced series
};

// "ARIMA(1,1,1)(0,1,1)[24]"; the seasonal part only where it has an order, " with drift"
// (d + D = 1) or " with non-zero mean" (d + D = 0) when the constant is estimated.
std::string arima_name(const ArimaOrder& order);

// The expanded polynomials: phi(B) Phi(B^m) = 1 - sum a_i B^i and theta(B) Theta(B^m) =
// 1 + sum b_i B^i, element i - 1 for lag i.
std::vector<double> expand_ar(const std::vector<double>& phi, const std::vector<double>& sphi,
                              int m);
std::vector<double> expand_ma(const std::vector<double>& theta, const std::vector<double>& stheta,
                              int m);

// (1 - B)^d (1 - B^m)^D = 1 - sum delta_i B^i, element i - 1 for lag i.
std::vector<double> differencing_polynomial(int d, int D, int m);

// w_t = y_t - sum delta_i y_(t-i) for t >= the polynomial's degree.
std::vector<double> apply_differencing(const double* y, int n, int d, int D, int m);

// Conditional sum of squares of the ARMA (ar, ma expanded) on x, residuals before lag
// ar.size() taken as zero. With estimate_mean the mean minimising it is found in closed form
// (written to *mean); otherwise *mean is used. *count receives the number of residuals.
double conditional_sum_of_squares(const std::vector<double>& ar, const std::vector<double>& ma,
                                  const std::vector<double>& x, bool estimate_mean, double* mean,
                                  int* count);

// The Kalman filter of the ARMA part over x (the differenced series), in units of sigma2.
struct ArmaFilterResult {
  double ssq = 0.0;     // sum of v_t^2 / F_t at the given (or estimated) mean
  double sumlog = 0.0;  // sum of log F_t
  int count = 0;
  double mean = 0.0;  // the mean used: the given one or the generalised least squares one
  std::vector<double> prediction;  // one-step predictions of x_t (mean included), when asked
  std::vector<double> gain;        // F_t, when asked
  std::vector<double> state;       // predicted state after the last point, r values
  std::vector<double> covariance;  // its covariance, r x r row-major, in units of sigma2
};

// False when the autoregressive part is not stationary (no stationary initial covariance).
bool arma_filter(const std::vector<double>& ar, const std::vector<double>& ma,
                 const std::vector<double>& x, bool estimate_mean, double mean, bool keep_series,
                 ArmaFilterResult* result);

// Exact Gaussian log-likelihood of x for fixed coefficients and mean, sigma2 concentrated out
// (as R's arima() reports it for fixed parameters): -0.5 (N log(2 pi s2) + sum log F + N),
// s2 = ssq / N. NaN when the AR part is not stationary.
double arima_log_likelihood(const ArimaOrder& order, const ArimaCoefficients& coef,
                            const std::vector<double>& x);

// The smallest modulus of the roots of the four factor polynomials (those of Phi(z^m) are the
// m-th roots of Phi's); +infinity when all are of degree zero.
double smallest_root_modulus(const ArimaCoefficients& coef, int m);

// Forecasts of y after the filter's last point: values[h - 1] and variances[h - 1] (in units of
// sigma2) for h = 1..horizon. y is the undifferenced series of n points.
void arima_forecast(const ArimaOrder& order, const ArimaCoefficients& coef, const double* y, int n,
                    const ArmaFilterResult& filtered, int horizon, std::vector<double>* values,
                    std::vector<double>* variances);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_ARIMA_MODEL_H
