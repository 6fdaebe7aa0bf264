// The exponential smoothing family: simple, Holt's linear trend, damped trend and additive
// Holt-Winters. Smoothing parameters minimise the sum of squared one-step errors over the most
// recent fit_window points (initial states at their least-squares values, within the usual
// admissible region: 1e-4 <= alpha <= 0.9999, 1e-4 <= beta <= alpha, 1e-4 <= gamma <= 1 - alpha,
// 0.8 <= phi <= 0.98). Applying the parameters re-estimates the initial state by least squares
// over the whole input and runs the model through it.
#include <cmath>

#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/numeric/ets_filter.h"
#include "core/numeric/optimize.h"

namespace orva {
namespace {

constexpr double kLower = 1e-4;
constexpr double kUpperAlpha = 0.9999;
constexpr double kPhiLow = 0.8;
constexpr double kPhiHigh = 0.98;

const SettingSpec kFitWindow = {"fit_window", 10, 10000000, 5000, true, false,
                                "most recent points the smoothing parameters are fitted on"};
const SettingSpec kPeriod = {"period", 2, 366, 12, true, false, "season length in steps"};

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

double logistic(double u) { return 1.0 / (1.0 + std::exp(-u)); }
double logit(double p) { return std::log(p / (1.0 - p)); }

// Maps unconstrained coordinates to admissible parameters.
EtsParams to_params(const EtsForm& f, const std::vector<double>& u) {
  EtsParams p;
  size_t i = 0;
  p.alpha = kLower + (kUpperAlpha - kLower) * logistic(u[i++]);
  if (f.trend) p.beta = kLower + (p.alpha - kLower) * logistic(u[i++]);
  if (f.seasonal()) p.gamma = kLower + std::fmax(0.0, 1.0 - p.alpha - kLower) * logistic(u[i++]);
  if (f.damped) p.phi = kPhiLow + (kPhiHigh - kPhiLow) * logistic(u[i++]);
  return p;
}

std::vector<double> to_coordinates(const EtsForm& f, const EtsParams& p) {
  auto frac = [](double v, double lo, double hi) {
    double r = hi > lo ? (v - lo) / (hi - lo) : 0.5;
    return logit(std::fmin(std::fmax(r, 1e-6), 1.0 - 1e-6));
  };
  std::vector<double> u;
  u.push_back(frac(p.alpha, kLower, kUpperAlpha));
  if (f.trend) u.push_back(frac(p.beta, kLower, p.alpha));
  if (f.seasonal()) u.push_back(frac(p.gamma, kLower, 1.0 - p.alpha - kLower));
  if (f.damped) u.push_back(frac(p.phi, kPhiLow, kPhiHigh));
  return u;
}

EtsParams fit_series(const EtsForm& f, const double* y, int n) {
  if (!f.trend && !f.seasonal()) {
    // One parameter: a scan of the range, then Brent's method around the best point.
    auto sse = [&](double a) {
      EtsParams p;
      p.alpha = a;
      return ets_concentrated_sse(f, p, y, n);
    };
    const int kScan = 24;
    double best_a = kLower, best = HUGE_VAL;
    int best_i = 0;
    for (int i = 0; i <= kScan; ++i) {
      double a = kLower + (kUpperAlpha - kLower) * i / kScan;
      double v = sse(a);
      if (v < best) {
        best = v;
        best_a = a;
        best_i = i;
      }
    }
    double lo = kLower + (kUpperAlpha - kLower) * std::max(0, best_i - 1) / kScan;
    double hi = kLower + (kUpperAlpha - kLower) * std::min(kScan, best_i + 1) / kScan;
    double a = best_a;
    double v = minimize_scalar(sse, lo, hi, 1e-8, &a);
    EtsParams p;
    p.alpha = v <= best ? a : best_a;
    return p;
  }
  // Several parameters: the best of a small grid starts a simplex search.
  auto objective = [&](const std::vector<double>& u) {
    return ets_concentrated_sse(f, to_params(f, u), y, n);
  };
  const double alphas[] = {0.05, 0.2, 0.5, 0.8};
  const double fractions[] = {0.05, 0.3};
  std::vector<double> best_u;
  double best = HUGE_VAL;
  for (double a : alphas) {
    for (double bf : fractions) {
      for (double gf : fractions) {
        if (!f.seasonal() && gf != fractions[0]) continue;
        EtsParams p;
        p.alpha = a;
        p.beta = kLower + bf * (a - kLower);
        p.gamma = kLower + gf * (1.0 - a - kLower);
        p.phi = 0.9;
        std::vector<double> u = to_coordinates(f, p);
        double v = objective(u);
        if (v < best || best_u.empty()) {
          best = v;
          best_u = u;
        }
      }
    }
  }
  std::vector<double> u = best_u;
  nelder_mead(objective, &u, 1.0, 1e-10, 300 * static_cast<int>(u.size()));
  return to_params(f, u);
}

template <Variant V>
Status fit(const MethodInput& in, ParamMap* params) {
  const EtsForm f = form_of(V, *in.settings);
  const int min_len = params_estimated(f) + 1;
  const int window = std::max(static_cast<int>(in.setting("fit_window")), std::max(min_len, 2 * f.period));
  const int start = window_start(in.length, window);
  for (int o = 0; o < in.num_outputs; ++o) {
    EtsParams p = fit_series(f, in.series(o) + start, in.length - start);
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

const MethodSpec& simple_exponential_smoothing_method() {
  static const MethodSpec spec = {"ses", "Simple exponential smoothing", SolverKind::kPredictor,
                                  {kFitWindow}, min_len_simple, max_values, fit<kSimple>,
                                  apply<kSimple>};
  return spec;
}

const MethodSpec& holt_method() {
  static const MethodSpec spec = {"holt", "Holt's linear trend", SolverKind::kPredictor,
                                  {kFitWindow}, min_len_holt, max_values, fit<kHolt>,
                                  apply<kHolt>};
  return spec;
}

const MethodSpec& damped_trend_method() {
  static const MethodSpec spec = {"damped_trend", "Damped trend exponential smoothing",
                                  SolverKind::kPredictor, {kFitWindow}, min_len_damped,
                                  max_values, fit<kDamped>, apply<kDamped>};
  return spec;
}

const MethodSpec& holt_winters_method() {
  static const MethodSpec spec = {"holt_winters", "Additive Holt-Winters",
                                  SolverKind::kPredictor, {kPeriod, kFitWindow},
                                  min_len_holt_winters, max_values, fit<kHoltWinters>,
                                  apply<kHoltWinters>};
  return spec;
}

}  // namespace orva
