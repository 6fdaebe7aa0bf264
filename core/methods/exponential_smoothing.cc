// The exponential smoothing family: simple, Holt's linear trend, damped trend and additive
// Holt-Winters. Smoothing parameters minimise the sum of squared one-step errors over the most
// recent fit_window points, initial states at their least-squares values (see ets_fit.h). Applying
// the parameters re-estimates the initial state by least squares over the whole input and runs the
// model through it.
#include <cmath>

#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/numeric/ets_filter.h"
#include "core/numeric/ets_fit.h"

namespace orva {
namespace {

// clang-format off
const SettingDescription kFitWindow = {"fit_window", 10, 10000000, 5000, true, false,
    "most recent points the smoothing parameters are fitted on"};
const SettingDescription kPeriod = {"period", 2, 366, 12, true, false,
    "season length in steps"};
// clang-format on

enum Variant { kSimple, kHolt, kDamped, kHoltWinters };

EtsForm form_of(Variant v, const Settings& s) {
  EtsForm f;
  f.trend = v != kSimple;
  f.damped = v == kDamped;
  if (v == kHoltWinters) {
    auto it = s.find("period");
    f.period = it == s.end() ? 12 : static_cast<int>(it->second);
  }
  return f;
}

int params_estimated(const EtsForm& f) { return f.smoothing_params() + f.free_states(); }

template <Variant V>
Status fit(const MethodInput& in, ParamMap* params) {
  const EtsForm f = form_of(V, *in.settings);
  const int min_len = params_estimated(f) + 1;
  const int window =
      std::max(static_cast<int>(in.setting("fit_window")), std::max(min_len, 2 * f.period));
  const int start = window_start(in.length, window);
  for (int o = 0; o < in.num_outputs; ++o) {
    EtsParams p = fit_ets_params(f, in.series(o) + start, in.length - start);
    (*params)[output_key(o, "alpha")] = {p.alpha};
    if (f.trend) (*params)[output_key(o, "beta")] = {p.beta};
    if (f.seasonal()) (*params)[output_key(o, "gamma")] = {p.gamma};
    if (f.damped) (*params)[output_key(o, "phi")] = {p.phi};
  }
  return kOk;
}

template <Variant V>
Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const EtsForm f = form_of(V, *in.settings);
  const int n = in.length;
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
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
  }
  return kOk;
}

int min_len_simple(const Settings& s) { return params_estimated(form_of(kSimple, s)) + 1; }
int min_len_holt(const Settings& s) { return params_estimated(form_of(kHolt, s)) + 1; }
int min_len_damped(const Settings& s) { return params_estimated(form_of(kDamped, s)) + 1; }
int min_len_holt_winters(const Settings& s) {
  const EtsForm f = form_of(kHoltWinters, s);
  return std::max(params_estimated(f) + 1, 2 * f.period);
}

// Four parameters and six statistics per output at most.
int max_values(const Settings&, int, int num_outputs) { return 10 * num_outputs; }

}  // namespace

const MethodDescription& simple_exponential_smoothing_method() {
  static const MethodDescription info = {"ses",
                                  "Simple exponential smoothing",
                                  SolverKind::kPredictor,
                                  {kFitWindow},
                                  min_len_simple,
                                  max_values,
                                  fit<kSimple>,
                                  apply<kSimple>};
  return info;
}

const MethodDescription& holt_method() {
  static const MethodDescription info = {"holt",       "Holt's linear trend", SolverKind::kPredictor,
                                  {kFitWindow}, min_len_holt,          max_values,
                                  fit<kHolt>,   apply<kHolt>};
  return info;
}

const MethodDescription& damped_trend_method() {
  static const MethodDescription info = {"damped_trend",         "Damped trend exponential smoothing",
                                  SolverKind::kPredictor, {kFitWindow},
                                  min_len_damped,         max_values,
                                  fit<kDamped>,           apply<kDamped>};
  return info;
}

const MethodDescription& holt_winters_method() {
  static const MethodDescription info = {"holt_winters",         "Additive Holt-Winters",
                                  SolverKind::kPredictor, {kPeriod, kFitWindow},
                                  min_len_holt_winters,   max_values,
                                  fit<kHoltWinters>,      apply<kHoltWinters>};
  return info;
}

}  // namespace orva
