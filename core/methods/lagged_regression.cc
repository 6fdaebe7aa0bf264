// Lagged regression on all inputs: every input series (or its steps, with difference = 1, or
// when difference = auto and the KPSS test rejects level stationarity of the first input) is
// regressed on the last p values of every input, a vector autoregression. The inputs are
// standardised over the fitting sample (the most recent fit_window points), the coefficients
// minimise the squared one-step errors plus lambda times their squares (intercepts unpenalised;
// shrinking towards 0 means shrinking towards a random walk with drift when differenced), and
// the lag count p (up to max_lags) and lambda are chosen together by generalised
// cross-validation on the equations of the outputs. Output o forecasts input o, by iterating the
// whole system. The variance of step h is that of the system's moving-average form,
// sum_(j<h) (M_j S M_j')_oo, with S the residual covariance and M_j the psi matrices (their
// running sums when differenced); lags before the start of the series count as the mean.
#include <cmath>

#include "core/interval_calibration.h"
#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/numeric/ridge.h"
#include "core/numeric/stationarity.h"

namespace orva {
namespace {

// clang-format off
const SettingDescription kMaxLags = {"max_lags", 1, 5, 3, true, false,
    "most lags of each input used as regressors"};
const SettingDescription kDifference = {"difference", 0, 1, kAutoSetting, true, true,
    "1 to model the steps of the series, 0 their values; auto: the KPSS test of input 1 decides"};
const SettingDescription kLambda = {"lambda", 0, 1e6, kAutoSetting, false, true,
    "ridge penalty per fitted point on standardised inputs"};
const SettingDescription kFitWindow = {"fit_window", 20, 10000000, 5000, true, false,
    "most recent points the coefficients are fitted on"};
// clang-format on
constexpr int kMinLength = 8;

using Series = std::vector<std::vector<double>>;

Series transformed(const MethodInput& in, int d) {
  Series w(in.num_inputs);
  for (int k = 0; k < in.num_inputs; ++k) w[k] = differenced(in.series(k), in.length, d);
  return w;
}

// The fitted system in the standardised coordinates of all K inputs: what fit() writes into the
// parameters and apply() reads back. Inputs that do not vary have scale 0 and no coefficients.
struct LaggedModel {
  int K = 0;
  int p = 1;                                   // lags
  int d = 0;                                   // differences
  double lambda = 0.0;                         // penalty per fitted point
  std::vector<double> mean, scale, intercept;  // per input
  std::vector<double> coef;                    // K x p x K: equation k, lag l, regressor j
  std::vector<double> noise_cov;               // K x K, of the standardised equations

  double& coefficient(int k, int l, int j) {
    return coef[(static_cast<size_t>(k) * p + (l - 1)) * K + j];
  }
  double coefficient(int k, int l, int j) const {
    return coef[(static_cast<size_t>(k) * p + (l - 1)) * K + j];
  }
};

// ---- Fitting ----

int chosen_difference(const MethodInput& in) {
  const double setting = in.setting("difference");
  if (setting != kAutoSetting) return static_cast<int>(setting);
  return needs_difference(in.series(0), in.length) ? 1 : 0;
}

// Mean and standard deviation of each input over positions [begin, N), and the inputs that vary.
struct Standardisation {
  std::vector<double> mean, scale;
  std::vector<int> active;

  // Active input a at position t, standardised.
  double value(const Series& w, int a, int t) const {
    const int k = active[a];
    return (w[k][t] - mean[k]) / scale[k];
  }
};

Standardisation standardise(const Series& w, int begin) {
  const int K = static_cast<int>(w.size());
  const int N = static_cast<int>(w[0].size());
  Standardisation s;
  s.mean.assign(K, 0.0);
  s.scale.assign(K, 0.0);
  for (int k = 0; k < K; ++k) {
    double sum = 0.0;
    for (int t = begin; t < N; ++t) sum += w[k][t];
    s.mean[k] = sum / (N - begin);
    double ss = 0.0;
    for (int t = begin; t < N; ++t) ss += (w[k][t] - s.mean[k]) * (w[k][t] - s.mean[k]);
    const double sd = std::sqrt(ss / (N - begin));
    if (sd > 1e-12 * std::fabs(s.mean[k]) && sd > 0.0) {
      s.scale[k] = sd;
      s.active.push_back(k);
    }
  }
  return s;
}

// Sums over the fitted rows t0..N-1 of the regressors x (p_max lags of every active input,
// lag-major, so the first p Ka of them are the first p lags) and the targets y (every active
// input), standardised.
struct LagSums {
  int rows = 0, regressors = 0, targets = 0;
  std::vector<double> x, xx, y, xy, yy;  // xx lower triangle only
};

LagSums lag_sums(const Series& w, const Standardisation& s, int t0, int p_max) {
  const int Ka = static_cast<int>(s.active.size());
  const int D = p_max * Ka;
  const int N = static_cast<int>(w[0].size());
  LagSums sums;
  sums.rows = N - t0;
  sums.regressors = D;
  sums.targets = Ka;
  sums.x.assign(D, 0.0);
  sums.xx.assign(static_cast<size_t>(D) * D, 0.0);
  sums.y.assign(Ka, 0.0);
  sums.xy.assign(static_cast<size_t>(D) * Ka, 0.0);
  sums.yy.assign(Ka, 0.0);
  auto u = [&](int a, int t) { return s.value(w, a, t); };
  std::vector<double> x(D), y(Ka);
  for (int t = t0; t < N; ++t) {
    for (int l = 1; l <= p_max; ++l) {
      for (int a = 0; a < Ka; ++a) x[(l - 1) * Ka + a] = u(a, t - l);
    }
    for (int a = 0; a < Ka; ++a) y[a] = u(a, t);
    for (int i = 0; i < D; ++i) {
      sums.x[i] += x[i];
      for (int j = 0; j <= i; ++j) sums.xx[i * D + j] += x[i] * x[j];
      for (int a = 0; a < Ka; ++a) sums.xy[i * Ka + a] += x[i] * y[a];
    }
    for (int a = 0; a < Ka; ++a) {
      sums.y[a] += y[a];
      sums.yy[a] += y[a] * y[a];
    }
  }
  return sums;
}

// The centred ridge system of the first p lags.
bool lag_system(const LagSums& sums, int p, RidgeSystem* system) {
  const int D = sums.regressors, Ka = sums.targets, Dp = p * Ka;
  const double m = sums.rows;
  std::vector<double> G(static_cast<size_t>(Dp) * Dp), C(static_cast<size_t>(Dp) * Ka), yy(Ka);
  for (int i = 0; i < Dp; ++i) {
    for (int j = 0; j <= i; ++j) {
      const double v = sums.xx[i * D + j] - sums.x[i] * sums.x[j] / m;
      G[i * Dp + j] = v;
      G[j * Dp + i] = v;
    }
    for (int a = 0; a < Ka; ++a) C[i * Ka + a] = sums.xy[i * Ka + a] - sums.x[i] * sums.y[a] / m;
  }
  for (int a = 0; a < Ka; ++a) yy[a] = sums.yy[a] - sums.y[a] * sums.y[a] / m;
  return system->factor(G, Dp, C, Ka, yy, sums.rows);
}

// The equations that decide p and lambda: the outputs' (all, when no output varies).
std::vector<int> judged_equations(const std::vector<int>& active, int num_outputs) {
  std::vector<int> judged;
  for (int a = 0; a < static_cast<int>(active.size()); ++a) {
    if (active[a] < num_outputs) judged.push_back(a);
  }
  if (judged.empty()) {
    for (int a = 0; a < static_cast<int>(active.size()); ++a) judged.push_back(a);
  }
  return judged;
}

struct LagChoice {
  int p = 0;
  double lambda = 0.0;
  double gcv = HUGE_VAL;
  double df = 1.0;
  std::vector<double> B;  // p Ka x Ka, standardised and centred
};

// The lag count and penalty with the lowest GCV (lambda fixed unless the setting is auto).
bool choose_lags(const LagSums& sums, int p_max, const std::vector<int>& judged,
                 double lambda_setting, LagChoice* best) {
  for (int p = 1; p <= p_max; ++p) {
    RidgeSystem system;
    if (!lag_system(sums, p, &system)) continue;
    RidgePenalty penalty;
    if (lambda_setting == kAutoSetting) {
      if (!choose_penalty_gcv(system, judged, &penalty)) continue;
    } else {
      penalty.lambda = fixed_penalty(lambda_setting, sums.rows);
      penalty.gcv = system.gcv(penalty.lambda, judged);
    }
    if (penalty.gcv < best->gcv) {
      best->p = p;
      best->lambda = penalty.lambda;
      best->gcv = penalty.gcv;
      best->df = system.df(penalty.lambda);
      best->B = system.coefficients(penalty.lambda);
    }
  }
  return best->p > 0;
}

// The chosen coefficients and intercepts in the coordinates of all K inputs.
void set_coefficients(const LagSums& sums, const Standardisation& s, const LagChoice& choice,
                      LaggedModel* model) {
  const int Ka = sums.targets, m = sums.rows;
  for (int a = 0; a < Ka; ++a) {
    const int k = s.active[a];
    double c = sums.y[a] / m;
    for (int l = 1; l <= model->p; ++l) {
      for (int b = 0; b < Ka; ++b) {
        const double v = choice.B[((l - 1) * Ka + b) * Ka + a];
        model->coefficient(k, l, s.active[b]) = v;
        c -= v * sums.x[(l - 1) * Ka + b] / m;
      }
    }
    model->intercept[k] = c;
  }
}

// Residual covariance of the standardised equations over rows t0..N-1, with dof degrees of
// freedom.
void set_noise_covariance(const Series& w, const Standardisation& s, int t0, double dof,
                          LaggedModel* model) {
  const int K = model->K, Ka = static_cast<int>(s.active.size());
  const int N = static_cast<int>(w[0].size());
  auto u = [&](int a, int t) { return s.value(w, a, t); };
  model->noise_cov.assign(static_cast<size_t>(K) * K, 0.0);
  std::vector<double> e(Ka);
  for (int t = t0; t < N; ++t) {
    for (int a = 0; a < Ka; ++a) {
      const int k = s.active[a];
      double v = u(a, t) - model->intercept[k];
      for (int l = 1; l <= model->p; ++l) {
        for (int b = 0; b < Ka; ++b) v -= model->coefficient(k, l, s.active[b]) * u(b, t - l);
      }
      e[a] = v;
    }
    for (int a = 0; a < Ka; ++a) {
      for (int b = 0; b < Ka; ++b) model->noise_cov[s.active[a] * K + s.active[b]] += e[a] * e[b];
    }
  }
  for (double& v : model->noise_cov) v /= dof;
}

void write_model(const LaggedModel& model, ParamMap* params) {
  (*params)["model.lags"] = {static_cast<double>(model.p)};
  (*params)["model.difference"] = {static_cast<double>(model.d)};
  (*params)["model.lambda"] = {model.lambda};
  (*params)["model.mean"] = model.mean;
  (*params)["model.scale"] = model.scale;
  (*params)["model.intercept"] = model.intercept;
  (*params)["model.coef"] = model.coef;
  (*params)["model.noise_cov"] = model.noise_cov;
}

Status fit(const MethodInput& in, ParamMap* params) {
  LaggedModel model;
  model.K = in.num_inputs;
  model.d = chosen_difference(in);
  const Series w = transformed(in, model.d);
  const int N = static_cast<int>(w[0].size());
  const int p_max = std::max(1, std::min(static_cast<int>(in.setting("max_lags")), (N - 5) / 2));
  const int window = static_cast<int>(in.setting("fit_window"));
  const int t0 = std::max(p_max, N - window);
  const int m = N - t0;
  if (m < 3) return kBadArgument;

  const Standardisation s = standardise(w, t0 - p_max);
  model.mean = s.mean;
  model.scale = s.scale;
  LagSums sums;  // none when no input varies: one lag of zero coefficients
  LagChoice choice;
  if (!s.active.empty()) {
    sums = lag_sums(w, s, t0, p_max);
    const std::vector<int> judged = judged_equations(s.active, in.num_outputs);
    if (!choose_lags(sums, p_max, judged, in.setting("lambda"), &choice)) {
      return kNumericalFailure;
    }
    model.p = choice.p;
    model.lambda = choice.lambda / m;
  }
  model.coef.assign(static_cast<size_t>(model.K) * model.p * model.K, 0.0);
  model.intercept.assign(model.K, 0.0);
  set_coefficients(sums, s, choice, &model);
  set_noise_covariance(w, s, t0, std::fmax(m - choice.df, 1.0), &model);
  write_model(model, params);
  return kOk;
}

// ---- Forecasting ----

bool read_model(const ParamMap& params, int K, LaggedModel* model) {
  double lags = 0.0, diff = 0.0;
  if (!get_param(params, "model.lags", 1, kMaxLags.max_value, &lags) || lags != std::floor(lags) ||
      !get_param(params, "model.difference", 0, 1, &diff) || diff != std::floor(diff)) {
    return false;
  }
  model->K = K;
  model->p = static_cast<int>(lags);
  model->d = static_cast<int>(diff);
  const size_t KK = static_cast<size_t>(K) * K;
  if (!get_list(params, "model.mean", K, &model->mean) ||
      !get_list(params, "model.scale", K, &model->scale) ||
      !get_list(params, "model.intercept", K, &model->intercept) ||
      !get_list(params, "model.coef", KK * model->p, &model->coef) ||
      !get_list(params, "model.noise_cov", KK, &model->noise_cov)) {
    return false;
  }
  for (double s : model->scale) {
    if (s < 0.0) return false;
  }
  return true;
}

// The standardised series (0 for inputs that do not vary), with room for F forecast steps.
Series standardised(const Series& w, const LaggedModel& model, int F) {
  const int N = static_cast<int>(w[0].size());
  Series u(model.K, std::vector<double>(N + F, 0.0));
  for (int k = 0; k < model.K; ++k) {
    if (model.scale[k] == 0.0) continue;
    for (int t = 0; t < N; ++t) u[k][t] = (w[k][t] - model.mean[k]) / model.scale[k];
  }
  return u;
}

// Equation k's prediction of u[k][t] from the lags before t (those before the start count as
// the mean, 0 here).
double predict(const LaggedModel& model, const Series& u, int k, int t) {
  double v = model.intercept[k];
  for (int l = 1; l <= model.p && t - l >= 0; ++l) {
    for (int j = 0; j < model.K; ++j) v += model.coefficient(k, l, j) * u[j][t - l];
  }
  return v;
}

// In-sample one-step predictions of the outputs, their variance and fit statistics.
void write_in_sample(const MethodInput& in, const LaggedModel& model, const Series& w,
                     const Series& u, MethodOutput* out) {
  const int N = static_cast<int>(w[0].size());
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o);
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    double sse = 0.0;
    for (int t = 0; t < N; ++t) {
      const double what = model.mean[o] + model.scale[o] * predict(model, u, o, t);
      sse += (w[o][t] - what) * (w[o][t] - what);
      if (model.d == 0)
        values[t] = what;
      else
        values[t + 1] = y[t] + what;
    }
    if (model.d == 1) values[0] = y[0];
    const double sigma2 = model.scale[o] * model.scale[o] * model.noise_cov[o * model.K + o];
    for (int t = 0; t < in.length; ++t) variances[t] = sigma2;
    put_stat(out, o, "n", N);
    put_stat(out, o, "sse", sse);
    put_stat(out, o, "sigma2", sigma2);
  }
}

// Iterates the whole system over the F steps after position N, then writes the outputs'
// forecasts (summed up from the last value when differenced).
void write_forecasts(const MethodInput& in, const LaggedModel& model, int N, Series* u,
                     MethodOutput* out) {
  const int F = in.forecast_len, n = in.length;
  std::vector<double> next(model.K);
  for (int t = N; t < N + F; ++t) {
    for (int k = 0; k < model.K; ++k) {
      next[k] = model.scale[k] == 0.0 ? 0.0 : predict(model, *u, k, t);
    }
    for (int k = 0; k < model.K; ++k) (*u)[k][t] = next[k];
  }
  for (int o = 0; o < in.num_outputs; ++o) {
    double* values = output_values(in, out, o);
    double level = in.series(o)[n - 1];
    for (int h = 1; h <= F; ++h) {
      const double what = model.mean[o] + model.scale[o] * (*u)[o][N + h - 1];
      values[n + h - 1] = model.d == 0 ? what : (level += what);
    }
  }
}

// Variance of step h: sum_(j<h) (M_j S M_j')_oo with the psi matrices M_j of the system's
// moving-average form (their running sums when differenced).
void write_forecast_variances(const MethodInput& in, const LaggedModel& model, MethodOutput* out) {
  const int K = model.K, F = in.forecast_len, n = in.length;
  std::vector<std::vector<double>> psi;
  psi.push_back(std::vector<double>(static_cast<size_t>(K) * K, 0.0));
  for (int k = 0; k < K; ++k) psi[0][k * K + k] = 1.0;
  std::vector<double> M = psi[0];
  std::vector<double> acc(in.num_outputs, 0.0);
  for (int h = 1; h <= F; ++h) {
    if (h >= 2) {
      const int j = h - 1;
      std::vector<double> next(static_cast<size_t>(K) * K, 0.0);
      for (int l = 1; l <= model.p && l <= j; ++l) {
        const std::vector<double>& prev = psi[j - l];
        for (int a = 0; a < K; ++a) {
          for (int b = 0; b < K; ++b) {
            const double A = model.coefficient(a, l, b);
            if (A == 0.0) continue;
            for (int c = 0; c < K; ++c) next[a * K + c] += A * prev[b * K + c];
          }
        }
      }
      if (model.d == 1) {
        for (size_t i = 0; i < M.size(); ++i) M[i] += next[i];
      } else {
        M = next;
      }
      psi.push_back(std::move(next));
    }
    for (int o = 0; o < in.num_outputs; ++o) {
      double v = 0.0;
      for (int a = 0; a < K; ++a) {
        for (int b = 0; b < K; ++b) v += M[o * K + a] * model.noise_cov[a * K + b] * M[o * K + b];
      }
      acc[o] += v;
      output_variances(in, out, o)[n + h - 1] = model.scale[o] * model.scale[o] * acc[o];
    }
  }
}

Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  LaggedModel model;
  if (!read_model(params, in.num_inputs, &model)) return kNoParameters;
  const Series w = transformed(in, model.d);
  const int N = static_cast<int>(w[0].size());
  Series u = standardised(w, model, in.forecast_len);
  size_output(in, out);
  write_in_sample(in, model, w, u, out);
  write_forecasts(in, model, N, &u, out);
  write_forecast_variances(in, model, out);
  return kOk;
}

int min_len(const Settings&) { return kMinLength; }
int max_values(const Settings&, int num_inputs, int num_outputs) {
  const int K = num_inputs;
  const int p = static_cast<int>(kMaxLags.max_value);
  return 8 + 3 * K + K * p * K + K * K + 6 * num_outputs;
}

}  // namespace

const MethodDescription& lagged_regression_method() {
  static const MethodDescription info = {
      "lagged_regression",
      "Lagged regression on all inputs",
      SolverKind::kPredictor,
      {kMaxLags, kDifference, kLambda, kFitWindow, interval_origins_setting()},
      min_len,
      max_values,
      fit,
      apply,
      /*refit_to_check=*/true};
  return info;
}

}  // namespace orva
