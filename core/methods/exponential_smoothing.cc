// The exponential smoothing family: simple, Holt's linear trend, damped trend and additive
// Holt-Winters. Smoothing parameters are fitted over the most recent fit_window points: simple
// smoothing's by the sum of squared one-step errors at the least-squares initial level (see
// ets_fit.h), the trend forms' by the likelihood of the additive state-space model (see
// fit_weights below). Applying
// the parameters re-estimates the initial state by least squares over the whole input and runs the
// model through it.
#include <cmath>

#include "core/interval_calibration.h"
#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/methods/season_support.h"
#include "core/numeric/ets_estimate.h"
#include "core/numeric/ets_filter.h"
#include "core/numeric/ets_fit.h"

namespace orva {
namespace {

// clang-format off
const SettingDescription kFitWindow = {"fit_window", 10, 10000000, 5000, true, false,
    "most recent points the smoothing parameters are fitted on"};
// clang-format on
const SettingDescription kPeriod = period_setting(2);

enum Variant { kSimple, kHolt, kDamped, kHoltWinters };

// Holt-Winters with period 1 is Holt's linear trend: its form for data shorter than two seasons.
EtsForm form_of(Variant v, int period = 1) {
  EtsForm f;
  f.trend = v != kSimple;
  f.damped = v == kDamped;
  if (v == kHoltWinters) f.period = period;
  return f;
}

int params_estimated(const EtsForm& f) { return f.smoothing_params() + f.free_states(); }

// What the form of a season needs: its parameters and initial states, and two full seasons.
int min_len_of(const EtsForm& f) { return std::max(params_estimated(f) + 1, 2 * f.period); }
int holt_winters_need(int period) { return min_len_of(form_of(kHoltWinters, period)); }

// Simple smoothing minimises the one-step errors directly. The trend forms take the weights of
// the likelihood fit of the same additive state-space model (ets_estimate.h): it starts from
// small trend weights and does not fall into the optimum of alpha near 1 and a large beta that
// the one-step error has on many hourly series, and each evaluation costs O(n).
EtsParams fit_weights(const EtsForm& f, const double* y, int n) {
  if (f.trend) {
    EtsModelForm model_form;
    model_form.trend = f.damped ? EtsTrend::kDamped : EtsTrend::kAdditive;
    model_form.season = f.seasonal() ? EtsSeason::kAdditive : EtsSeason::kNone;
    model_form.period = f.period;
    EtsFitResult fit;
    if (ets_estimate(model_form, y, n, &fit, true)) {
      EtsParams p;
      p.alpha = fit.model.alpha;
      p.beta = fit.model.beta;
      p.gamma = fit.model.gamma;
      p.phi = fit.model.phi;
      return p;
    }
  }
  return fit_ets_params(f, y, n);
}

template <Variant V>
Status fit(const MethodInput& in, ParamMap* params) {
  for (int o = 0; o < in.num_outputs; ++o) {
    const int period = V == kHoltWinters ? season_to_fit(in, o, holt_winters_need) : 1;
    const EtsForm f = form_of(V, period);
    const int window = std::max(static_cast<int>(in.setting("fit_window")), min_len_of(f));
    const int start = window_start(in.length, window);
    if (V == kHoltWinters) put_season(params, o, period);
    EtsParams p = fit_weights(f, in.series(o) + start, in.length - start);
    (*params)[output_key(o, "alpha")] = {p.alpha};
    if (f.trend) (*params)[output_key(o, "beta")] = {p.beta};
    if (f.seasonal()) (*params)[output_key(o, "gamma")] = {p.gamma};
    if (f.damped) (*params)[output_key(o, "phi")] = {p.phi};
  }
  return kOk;
}

template <Variant V>
Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const int n = in.length;
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
    int period = 1;
    if (V == kHoltWinters && !season_to_apply(in, params, o, &period)) return kNoParameters;
    const EtsForm f = form_of(V, period);
    if (n < min_len_of(f)) return kBadArgument;
    EtsParams p;
    if (!get_param(params, output_key(o, "alpha"), 0.0, 1.0, &p.alpha)) return kNoParameters;
    if (f.trend && !get_param(params, output_key(o, "beta"), 0.0, 1.0, &p.beta)) {
      return kNoParameters;
    }
    if (f.seasonal() && !get_param(params, output_key(o, "gamma"), 0.0, 1.0, &p.gamma)) {
      return kNoParameters;
    }
    if (f.damped && !get_param(params, output_key(o, "phi"), 0.0, 1.0, &p.phi)) {
      return kNoParameters;
    }
    EtsFit run;
    if (!ets_run(f, p, in.series(o), n, &run)) return kNumericalFailure;
    const int k = params_estimated(f);
    const double sigma2 = residual_variance(run.sse, n, k);
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    for (int t = 0; t < n; ++t) {
      values[t] = run.fitted[t];
      variances[t] = sigma2;
    }
    ets_forecast(f, p, run.final_state, sigma2, in.forecast_len, values + n, variances + n);
    put_stat(out, o, "n", n);
    put_stat(out, o, "sse", run.sse);
    put_stat(out, o, "sigma2", sigma2);
    put_information_criteria(out, o, n, run.sse, k + 1);
    if (V == kHoltWinters) put_season_note(in, o, period, out);
  }
  return kOk;
}

int min_len_simple(const Settings&) { return min_len_of(form_of(kSimple)); }
int min_len_holt(const Settings&) { return min_len_of(form_of(kHolt)); }
int min_len_damped(const Settings&) { return min_len_of(form_of(kDamped)); }
// Holt-Winters on fewer than two seasons runs as Holt's linear trend.
int min_len_holt_winters(const Settings&) { return min_len_of(form_of(kHoltWinters)); }

// Five parameters, six statistics and the season note per output at most.
int max_values(const Settings&, int, int num_outputs) { return (11 + kNoteValues) * num_outputs; }

}  // namespace

const MethodDescription& simple_exponential_smoothing_method() {
  static const MethodDescription info = {"ses",
                                         "Simple exponential smoothing",
                                         SolverKind::kPredictor,
                                         {kFitWindow, interval_origins_setting()},
                                         min_len_simple,
                                         max_values,
                                         fit<kSimple>,
                                         apply<kSimple>};
  return info;
}

const MethodDescription& holt_method() {
  static const MethodDescription info = {"holt",
                                         "Holt's linear trend",
                                         SolverKind::kPredictor,
                                         {kFitWindow, interval_origins_setting()},
                                         min_len_holt,
                                         max_values,
                                         fit<kHolt>,
                                         apply<kHolt>};
  return info;
}

const MethodDescription& damped_trend_method() {
  static const MethodDescription info = {
      "damped_trend",         "Damped trend exponential smoothing",
      SolverKind::kPredictor, {kFitWindow, interval_origins_setting()},
      min_len_damped,         max_values,
      fit<kDamped>,           apply<kDamped>};
  return info;
}

const MethodDescription& holt_winters_method() {
  static const MethodDescription info = {
      "holt_winters",         "Additive Holt-Winters",
      SolverKind::kPredictor, {kPeriod, kFitWindow, interval_origins_setting()},
      min_len_holt_winters,   max_values,
      fit<kHoltWinters>,      apply<kHoltWinters>};
  return info;
}

}  // namespace orva
