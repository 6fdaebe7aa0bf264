// Random-walk forecasts: the last value (naive), the last value plus the average step (drift),
// and the value one season earlier (seasonal naive). In-sample values are the same forecasts one
// step ahead; positions without enough history repeat the observation.
#include <cmath>

#include "core/interval_calibration.h"
#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/methods/season_support.h"

namespace orva {
namespace {

const SettingDescription kPeriod = period_setting(1);

Status fit_nothing(const MethodInput&, ParamMap*) { return kOk; }

// One season and a step beyond it; shorter series run as the naive method.
int seasonal_need(int period) { return period + 1; }

Status fit_seasonal(const MethodInput& in, ParamMap* params) {
  for (int o = 0; o < in.num_outputs; ++o)
    put_season(params, o, season_to_fit(in, o, seasonal_need));
  return kOk;
}

Status fit_drift(const MethodInput& in, ParamMap* params) {
  const int n = in.length;
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o);
    (*params)[output_key(o, "drift")] = {(y[n - 1] - y[0]) / (n - 1)};
  }
  return kOk;
}

// Seasonal random walk with period m (m = 1: naive) and a constant step.
// Variance of step h: sigma2 * k * (1 + k / (n - 1) when the step is estimated), k = steps of m.
void random_walk(const MethodInput& in, int o, int m, double drift, bool with_drift,
                 MethodOutput* out) {
  const int n = in.length;
  const double* y = in.series(o);
  double* values = output_values(in, out, o);
  double* variances = output_variances(in, out, o);
  double sse = 0.0;
  for (int t = m; t < n; ++t) {
    const double e = y[t] - (y[t - m] + drift);
    sse += e * e;
  }
  const int errors = n - m;
  const double sigma2 = residual_variance(sse, errors, with_drift ? 1 : 0);
  if (!in.checking) {
    for (int t = 0; t < n; ++t) {
      values[t] = t < m ? y[t] : y[t - m] + drift;
      variances[t] = sigma2;
    }
  }
  for (int h = 1; h <= in.forecast_len; ++h) {
    const int k = (h - 1) / m + 1;  // whole seasons ahead
    values[n + h - 1] = y[n - m + (h - 1) % m] + k * drift;
    double v = sigma2 * k;
    if (with_drift) v *= 1.0 + static_cast<double>(k) / (n - 1);
    variances[n + h - 1] = v;
  }
  put_stat(out, o, "n", n);
  put_stat(out, o, "sse", sse);
  put_stat(out, o, "sigma2", sigma2);
}

Status apply_naive(const MethodInput& in, const ParamMap&, MethodOutput* out) {
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) random_walk(in, o, 1, 0.0, false, out);
  return kOk;
}

Status apply_drift(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
    double drift = 0.0;
    if (!get_param(params, output_key(o, "drift"), -HUGE_VAL, HUGE_VAL, &drift)) {
      return kNoParameters;
    }
    random_walk(in, o, 1, drift, true, out);
  }
  return kOk;
}

Status apply_seasonal(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
    int period = 1;
    if (!season_to_apply(in, params, o, &period)) return kNoParameters;
    if (in.length < seasonal_need(period)) return kBadArgument;
    random_walk(in, o, period, 0.0, false, out);
    put_season_note(in, o, period, out);
  }
  return kOk;
}

int min_len_naive(const Settings&) { return 2; }
int min_len_drift(const Settings&) { return 3; }
// Shorter than a season and a step, the seasonal naive method is the naive one.
int min_len_seasonal(const Settings&) { return seasonal_need(1); }
int max_values(const Settings&, int, int num_outputs) {
  return (4 + 1 + kNoteValues) * num_outputs;
}

}  // namespace

const MethodDescription& naive_method() {
  static const MethodDescription info = {"naive",
                                         "Naive (last value)",
                                         SolverKind::kPredictor,
                                         {interval_origins_setting()},
                                         min_len_naive,
                                         max_values,
                                         fit_nothing,
                                         apply_naive};
  return info;
}

const MethodDescription& drift_method() {
  static const MethodDescription info = {"drift",
                                         "Random walk with drift",
                                         SolverKind::kPredictor,
                                         {interval_origins_setting()},
                                         min_len_drift,
                                         max_values,
                                         fit_drift,
                                         apply_drift,
                                         /*refit_to_check=*/true};
  return info;
}

const MethodDescription& seasonal_naive_method() {
  static const MethodDescription info = {
      "seasonal_naive",       "Seasonal naive",
      SolverKind::kPredictor, {kPeriod, interval_origins_setting()},
      min_len_seasonal,       max_values,
      fit_seasonal,           apply_seasonal};
  return info;
}

}  // namespace orva
