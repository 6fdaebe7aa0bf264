// Automatic seasonal ARIMA(p,d,q)(P,D,Q)m forecasts (model and fitting in
// core/numeric/arima_model.h and arima_search.h). The orders, differences and constant are
// chosen on the most recent fit_window points: the season m by `period` (auto: from the time
// stamps, else the autocorrelations; none when the points hold fewer than two seasons), D by the
// seasonal strength, d by KPSS tests, the rest by a stepwise AICc search; the coefficients are
// the exact maximum-likelihood ones (conditional sum of squares first). The parameters are the
// orders (p d q P D Q m), the four coefficient lists and the mean of the differenced series; an
// update runs the same Kalman filter over the data with them. In-sample values are the filter's
// one-step predictions of y, with variance sigma2 F_t; the first d + mD positions repeat the
// observation. Forecasts and their variances come from the state-space form with the
// differencing in the state, sigma2 the filter's sum of squared standardised innovations on the
// data given over N - k (N points of the differenced series, k coefficients).
#include <cmath>
#include <string>

#include "core/interval_calibration.h"
#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/methods/season_support.h"
#include "core/numeric/arima_model.h"
#include "core/numeric/arima_search.h"

namespace orva {
namespace {

// clang-format off
const SettingDescription kMaxP = {"max_p", 0, 5, 5, true, false,
    "highest non-seasonal autoregressive order searched"};
const SettingDescription kMaxQ = {"max_q", 0, 5, 5, true, false,
    "highest non-seasonal moving-average order searched"};
const SettingDescription kMaxSeasonal = {"max_seasonal", 0, 2, 2, true, false,
    "highest seasonal autoregressive and moving-average order searched"};
const SettingDescription kDifference = {"difference", 0, 2, kAutoSetting, true, true,
    "first differences (auto: by KPSS tests)"};
const SettingDescription kSeasonalDifference = {"seasonal_difference", 0, 1, kAutoSetting, true,
    true, "seasonal differences (auto: by the seasonal strength)"};
const SettingDescription kFitWindow = {"fit_window", 20, 1000000, 3000, true, false,
    "most recent points the model is chosen and fitted on"};
// clang-format on
constexpr int kMinLength = 5;
constexpr int kMaxOrder = 10;  // p and q an update accepts
constexpr int kMaxSeasonalOrder = 2;
// Seasons with seasonal ARMA terms: the search's bound, which an update keeps to as well.
constexpr int kMaxSeasonalArmaPeriod = ArimaSearchLimits().max_seasonal_arma_period;

int setting_int(const MethodInput& in, const char* key) {
  return static_cast<int>(in.setting(key));
}

Status fit(const MethodInput& in, ParamMap* params) {
  ArimaSearchLimits limits;
  limits.max_p = setting_int(in, "max_p");
  limits.max_q = setting_int(in, "max_q");
  limits.max_P = limits.max_Q = setting_int(in, "max_seasonal");
  const double d = in.setting("difference"), D = in.setting("seasonal_difference");
  limits.d = d == kAutoSetting ? -1 : static_cast<int>(d);
  limits.D = D == kAutoSetting ? -1 : static_cast<int>(D);
  const int start = window_start(in.length, setting_int(in, "fit_window"));
  const int n = in.length - start;
  for (int o = 0; o < in.num_outputs; ++o) {
    // The season wanted, unless the fitted data hold fewer than two seasons of it.
    int m = season_wanted(in, o).period;
    if (n < 2 * m + kMinLength) m = 1;
    ArimaFit best;
    if (!auto_arima(in.series(o) + start, n, m, limits, &best)) {
      return kBadArgument;
    }
    const ArimaOrder& k = best.order;
    (*params)[output_key(o, "order")] = {static_cast<double>(k.p), static_cast<double>(k.d),
                                         static_cast<double>(k.q), static_cast<double>(k.P),
                                         static_cast<double>(k.D), static_cast<double>(k.Q),
                                         static_cast<double>(k.m)};
    if (k.p) (*params)[output_key(o, "ar")] = best.coef.ar;
    if (k.q) (*params)[output_key(o, "ma")] = best.coef.ma;
    if (k.P) (*params)[output_key(o, "sar")] = best.coef.sar;
    if (k.Q) (*params)[output_key(o, "sma")] = best.coef.sma;
    if (k.constant) (*params)[output_key(o, "mean")] = {best.coef.mean};
  }
  return kOk;
}

bool read_list(const ParamMap& params, int o, const char* name, int count,
               std::vector<double>* out) {
  auto it = params.find(output_key(o, name));
  if (count == 0) return it == params.end() || it->second.empty();
  if (it == params.end() || static_cast<int>(it->second.size()) != count) return false;
  *out = it->second;
  return true;
}

// The order and coefficients of output o from the parameters, checked.
bool read_model(const ParamMap& params, int o, ArimaOrder* order, ArimaCoefficients* coef) {
  auto it = params.find(output_key(o, "order"));
  if (it == params.end() || it->second.size() != 7) return false;
  const std::vector<double>& v = it->second;
  const double hi[7] = {kMaxOrder,     2, kMaxOrder, kMaxSeasonalOrder, 1, kMaxSeasonalOrder,
                        kLongestSeason};
  const double lo[7] = {0, 0, 0, 0, 0, 0, 1};
  int k[7];
  for (int i = 0; i < 7; ++i) {
    if (!(v[i] >= lo[i] && v[i] <= hi[i]) || v[i] != std::floor(v[i])) return false;
    k[i] = static_cast<int>(v[i]);
  }
  order->p = k[0];
  order->d = k[1];
  order->q = k[2];
  order->P = k[3];
  order->D = k[4];
  order->Q = k[5];
  order->m = k[6];
  if (order->m == 1 && (order->P || order->D || order->Q)) return false;
  if ((order->P || order->Q) && order->m > kMaxSeasonalArmaPeriod) return false;
  if (!read_list(params, o, "ar", order->p, &coef->ar) ||
      !read_list(params, o, "ma", order->q, &coef->ma) ||
      !read_list(params, o, "sar", order->P, &coef->sar) ||
      !read_list(params, o, "sma", order->Q, &coef->sma)) {
    return false;
  }
  order->constant = params.count(output_key(o, "mean")) > 0;
  if (order->constant &&
      !get_param(params, output_key(o, "mean"), -HUGE_VAL, HUGE_VAL, &coef->mean)) {
    return false;
  }
  // Stationary and invertible factors only (every fit gives them): the filter needs the first,
  // and its covariance converges, so that a long series costs O(r) a point, with the second.
  return smallest_root_modulus(*coef, order->m) > 1.0;
}

Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const int n = in.length;
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
    ArimaOrder order;
    ArimaCoefficients coef;
    if (!read_model(params, o, &order, &coef)) return kNoParameters;
    const double* y = in.series(o);
    const std::vector<double> w = apply_differencing(y, n, order.d, order.D, order.m);
    const int N = static_cast<int>(w.size());
    if (N < 1) return kBadArgument;
    const std::vector<double> ar = expand_ar(coef.ar, coef.sar, order.m);
    const std::vector<double> ma = expand_ma(coef.ma, coef.sma, order.m);
    ArmaFilterResult f;
    if (!arma_filter(ar, ma, w, false, order.constant ? coef.mean : 0.0, true, &f)) {
      return kNumericalFailure;
    }
    // The error variance with the degrees of freedom the coefficients took (the likelihood's
    // own estimate, ssq / N, is biased low on short series).
    const double sigma2 = residual_variance(f.ssq, N, order.coefficients());
    const std::vector<double> delta = differencing_polynomial(order.d, order.D, order.m);
    const int nd = static_cast<int>(delta.size());
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    for (int t = 0; t < n; ++t) {
      if (t < nd) {
        values[t] = y[t];
        variances[t] = sigma2;
        continue;
      }
      double v = f.prediction[t - nd];
      for (int i = 1; i <= nd; ++i) v += delta[i - 1] * y[t - i];
      values[t] = v;
      variances[t] = sigma2 * f.gain[t - nd];
    }
    std::vector<double> mean, var;
    arima_forecast(order, coef, y, n, f, in.forecast_len, &mean, &var);
    for (int h = 0; h < in.forecast_len; ++h) {
      values[n + h] = mean[h];
      variances[n + h] = sigma2 * var[h];
    }
    out->notes[output_key(o, "model")] = arima_name(order);
    put_season_note(in, o, order.m, out);
    put_stat(out, o, "n", N);
    put_stat(out, o, "sigma2", sigma2);
    if (f.ssq > 0.0) {
      const double loglik = -0.5 * (N * std::log(2.0 * M_PI * f.ssq / N) + f.sumlog + N);
      put_likelihood_criteria(out, o, N, loglik, order.coefficients() + 1);
    }
  }
  return kOk;
}

// A season that does not fit the data is dropped, so the length needed does not depend on it.
int min_len(const Settings&) { return kMinLength; }

int max_values(const Settings&, int, int num_outputs) {
  // order 7, coefficients 2 x 10 + 2 x 2, mean, five statistics, the model and season notes.
  return num_outputs * (7 + 2 * kMaxOrder + 2 * kMaxSeasonalOrder + 1 + 5 + 2 * kNoteValues);
}

}  // namespace

const MethodDescription& auto_arima_method() {
  static const MethodDescription info = {
      "auto_arima",
      "Seasonal ARIMA, orders by a stepwise AICc search",
      SolverKind::kPredictor,
      {period_setting(1), kMaxP, kMaxQ, kMaxSeasonal, kDifference, kSeasonalDifference, kFitWindow,
       interval_origins_setting()},
      min_len,
      max_values,
      fit,
      apply};
  return info;
}

}  // namespace orva
