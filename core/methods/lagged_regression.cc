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

#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/numeric/linear_algebra.h"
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

std::vector<std::vector<double>> transformed(const MethodInput& in, int d) {
  std::vector<std::vector<double>> w(in.num_inputs);
  for (int k = 0; k < in.num_inputs; ++k) {
    const double* x = in.series(k);
    if (d == 0) {
      w[k].assign(x, x + in.length);
    } else {
      w[k].resize(in.length - 1);
      for (int t = 0; t + 1 < in.length; ++t) w[k][t] = x[t + 1] - x[t];
    }
  }
  return w;
}

struct Candidate {
  int p = 0;
  double lambda = 0.0;
  double gcv = HUGE_VAL;
  double df = 1.0;
};

Status fit(const MethodInput& in, ParamMap* params) {
  const int K = in.num_inputs;
  const double setting = in.setting("difference");
  const int d = setting == kAutoSetting ? (needs_difference(in.series(0), in.length) ? 1 : 0)
                                        : static_cast<int>(setting);
  std::vector<std::vector<double>> w = transformed(in, d);
  const int N = static_cast<int>(w[0].size());
  const int p_max = std::max(1, std::min(static_cast<int>(in.setting("max_lags")), (N - 5) / 2));
  const int window = static_cast<int>(in.setting("fit_window"));
  const int t0 = std::max(p_max, N - window);
  const int m = N - t0;
  if (m < 3) return kBadArgument;

  // Standardisation over the rows and their lags.
  std::vector<double> mean(K, 0.0), scale(K, 0.0);
  std::vector<int> active;
  for (int k = 0; k < K; ++k) {
    const int begin = t0 - p_max;
    double s = 0.0;
    for (int t = begin; t < N; ++t) s += w[k][t];
    mean[k] = s / (N - begin);
    double ss = 0.0;
    for (int t = begin; t < N; ++t) ss += (w[k][t] - mean[k]) * (w[k][t] - mean[k]);
    const double sd = std::sqrt(ss / (N - begin));
    if (sd > 1e-12 * std::fabs(mean[k]) && sd > 0.0) {
      scale[k] = sd;
      active.push_back(k);
    }
  }
  const int Ka = static_cast<int>(active.size());
  auto u = [&](int a, int t) { return (w[active[a]][t] - mean[active[a]]) / scale[active[a]]; };

  // Sums over the rows: regressors x (lag-major), targets y (every active series).
  const int D = p_max * Ka;
  std::vector<double> Sx(D, 0.0), Sxx(static_cast<size_t>(D) * D, 0.0);
  std::vector<double> Sy(Ka, 0.0), Sxy(static_cast<size_t>(D) * Ka, 0.0), Syy(Ka, 0.0);
  std::vector<double> x(D), y(Ka);
  for (int t = t0; t < N; ++t) {
    for (int l = 1; l <= p_max; ++l) {
      for (int a = 0; a < Ka; ++a) x[(l - 1) * Ka + a] = u(a, t - l);
    }
    for (int a = 0; a < Ka; ++a) y[a] = u(a, t);
    for (int i = 0; i < D; ++i) {
      Sx[i] += x[i];
      for (int j = 0; j <= i; ++j) Sxx[i * D + j] += x[i] * x[j];
      for (int a = 0; a < Ka; ++a) Sxy[i * Ka + a] += x[i] * y[a];
    }
    for (int a = 0; a < Ka; ++a) {
      Sy[a] += y[a];
      Syy[a] += y[a] * y[a];
    }
  }
  // Equations that decide p and lambda: the outputs' (all, when no output varies).
  std::vector<int> judged;
  for (int a = 0; a < Ka; ++a) {
    if (active[a] < in.num_outputs) judged.push_back(a);
  }
  if (judged.empty()) {
    for (int a = 0; a < Ka; ++a) judged.push_back(a);
  }

  auto centred = [&](int Dp, std::vector<double>* G, std::vector<double>* C) {
    G->assign(static_cast<size_t>(Dp) * Dp, 0.0);
    C->assign(static_cast<size_t>(Dp) * Ka, 0.0);
    for (int i = 0; i < Dp; ++i) {
      for (int j = 0; j <= i; ++j) {
        double v = Sxx[i * D + j] - Sx[i] * Sx[j] / m;
        (*G)[i * Dp + j] = v;
        (*G)[j * Dp + i] = v;
      }
      for (int a = 0; a < Ka; ++a) (*C)[i * Ka + a] = Sxy[i * Ka + a] - Sx[i] * Sy[a] / m;
    }
  };
  auto solve = [&](int Dp, const std::vector<double>& G, const std::vector<double>& C,
                   double lambda, std::vector<double>* B, double* df) {
    std::vector<double> A = G, inv;
    for (int i = 0; i < Dp; ++i) A[i * Dp + i] += lambda;
    if (!invert_spd(A, Dp, &inv)) return false;
    B->assign(static_cast<size_t>(Dp) * Ka, 0.0);
    for (int i = 0; i < Dp; ++i) {
      for (int j = 0; j < Dp; ++j) {
        for (int a = 0; a < Ka; ++a) (*B)[i * Ka + a] += inv[i * Dp + j] * C[j * Ka + a];
      }
    }
    double trace = 0.0;
    for (int i = 0; i < Dp; ++i) {
      for (int j = 0; j < Dp; ++j) trace += G[i * Dp + j] * inv[j * Dp + i];
    }
    *df = 1.0 + trace;
    return true;
  };

  const double lambda_setting = in.setting("lambda");
  Candidate best;
  std::vector<double> G, C, B;
  if (Ka > 0) {
    for (int p = 1; p <= p_max; ++p) {
      const int Dp = p * Ka;
      centred(Dp, &G, &C);
      std::vector<double> lambdas;
      if (lambda_setting == kAutoSetting) {
        for (int e = 0; e <= 48; ++e) lambdas.push_back(m * std::pow(10.0, -6.0 + 0.25 * e));
      } else {
        lambdas.push_back(std::fmax(lambda_setting * m, 1e-10 * m));
      }
      for (double lambda : lambdas) {
        double df = 0.0;
        if (!solve(Dp, G, C, lambda, &B, &df) || m - df < 1.0) continue;
        double gcv = 0.0;
        for (int a : judged) {
          double yy = Syy[a] - Sy[a] * Sy[a] / m;
          double bc = 0.0, bgb = 0.0;
          for (int i = 0; i < Dp; ++i) {
            bc += B[i * Ka + a] * C[i * Ka + a];
            for (int j = 0; j < Dp; ++j) bgb += B[i * Ka + a] * G[i * Dp + j] * B[j * Ka + a];
          }
          double rss = std::fmax(yy - 2.0 * bc + bgb, 0.0);
          gcv += m * rss / ((m - df) * (m - df));
        }
        if (gcv < best.gcv) best = {p, lambda, gcv, df};
      }
    }
    if (best.p == 0) return kNumericalFailure;
  } else {
    best.p = 1;
  }

  // Coefficients of the chosen model, in the coordinates of all K inputs.
  const int p = best.p;
  std::vector<double> coef(static_cast<size_t>(K) * p * K, 0.0), intercept(K, 0.0);
  if (Ka > 0) {
    const int Dp = p * Ka;
    centred(Dp, &G, &C);
    double df = 0.0;
    if (!solve(Dp, G, C, best.lambda, &B, &df)) return kNumericalFailure;
    for (int a = 0; a < Ka; ++a) {
      const int k = active[a];
      double c = Sy[a] / m;
      for (int l = 1; l <= p; ++l) {
        for (int b = 0; b < Ka; ++b) {
          const double v = B[((l - 1) * Ka + b) * Ka + a];
          coef[static_cast<size_t>(k) * p * K + (l - 1) * K + active[b]] = v;
          c -= v * Sx[(l - 1) * Ka + b] / m;
        }
      }
      intercept[k] = c;
    }
  }
  // Residual covariance of the standardised equations.
  std::vector<double> cov(static_cast<size_t>(K) * K, 0.0), e(K);
  for (int t = t0; t < N; ++t) {
    for (int a = 0; a < Ka; ++a) {
      const int k = active[a];
      double v = u(a, t) - intercept[k];
      for (int l = 1; l <= p; ++l) {
        for (int b = 0; b < Ka; ++b) {
          v -= coef[static_cast<size_t>(k) * p * K + (l - 1) * K + active[b]] * u(b, t - l);
        }
      }
      e[a] = v;
    }
    for (int a = 0; a < Ka; ++a) {
      for (int b = 0; b < Ka; ++b) cov[active[a] * K + active[b]] += e[a] * e[b];
    }
  }
  const double dof = std::fmax(m - best.df, 1.0);
  for (double& v : cov) v /= dof;

  (*params)["model.lags"] = {static_cast<double>(p)};
  (*params)["model.difference"] = {static_cast<double>(d)};
  (*params)["model.lambda"] = {best.lambda / m};
  (*params)["model.mean"] = mean;
  (*params)["model.scale"] = scale;
  (*params)["model.intercept"] = intercept;
  (*params)["model.coef"] = coef;
  (*params)["model.noise_cov"] = cov;
  return kOk;
}

bool get_list(const ParamMap& params, const char* key, size_t size, std::vector<double>* out) {
  auto it = params.find(key);
  if (it == params.end() || it->second.size() != size) return false;
  *out = it->second;
  return true;
}

Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const int K = in.num_inputs;
  const int n = in.length;
  double lags = 0.0, diff = 0.0;
  if (!get_param(params, "model.lags", 1, kMaxLags.max_value, &lags) || lags != std::floor(lags) ||
      !get_param(params, "model.difference", 0, 1, &diff) || diff != std::floor(diff)) {
    return kNoParameters;
  }
  const int p = static_cast<int>(lags);
  const int d = static_cast<int>(diff);
  std::vector<double> mean, scale, intercept, coef, cov;
  if (!get_list(params, "model.mean", K, &mean) || !get_list(params, "model.scale", K, &scale) ||
      !get_list(params, "model.intercept", K, &intercept) ||
      !get_list(params, "model.coef", static_cast<size_t>(K) * p * K, &coef) ||
      !get_list(params, "model.noise_cov", static_cast<size_t>(K) * K, &cov)) {
    return kNoParameters;
  }
  for (double s : scale) {
    if (s < 0.0) return kNoParameters;
  }
  std::vector<std::vector<double>> w = transformed(in, d);
  const int N = static_cast<int>(w[0].size());
  const int F = in.forecast_len;
  // Standardised series, extended by the forecasts.
  std::vector<std::vector<double>> u(K, std::vector<double>(N + F, 0.0));
  for (int k = 0; k < K; ++k) {
    if (scale[k] == 0.0) continue;
    for (int t = 0; t < N; ++t) u[k][t] = (w[k][t] - mean[k]) / scale[k];
  }
  auto predict = [&](int k, int t) {
    double v = intercept[k];
    const double* row = coef.data() + static_cast<size_t>(k) * p * K;
    for (int l = 1; l <= p && t - l >= 0; ++l) {
      for (int j = 0; j < K; ++j) v += row[(l - 1) * K + j] * u[j][t - l];
    }
    return v;
  };
  size_output(in, out);
  // In-sample one-step predictions of the outputs.
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o);
    double* values = output_values(in, out, o);
    double sse = 0.0;
    for (int t = 0; t < N; ++t) {
      const double what = mean[o] + scale[o] * predict(o, t);
      sse += (w[o][t] - what) * (w[o][t] - what);
      if (d == 0)
        values[t] = what;
      else
        values[t + 1] = y[t] + what;
    }
    if (d == 1) values[0] = y[0];
    put_stat(out, o, "n", N);
    put_stat(out, o, "sse", sse);
    put_stat(out, o, "sigma2", scale[o] * scale[o] * cov[o * K + o]);
  }
  // Forecasts: iterate the whole system.
  for (int t = N; t < N + F; ++t) {
    std::vector<double> next(K, 0.0);
    for (int k = 0; k < K; ++k) next[k] = scale[k] == 0.0 ? 0.0 : predict(k, t);
    for (int k = 0; k < K; ++k) u[k][t] = next[k];
  }
  // psi matrices and their running sums.
  std::vector<std::vector<double>> psi;
  psi.push_back(std::vector<double>(static_cast<size_t>(K) * K, 0.0));
  for (int k = 0; k < K; ++k) psi[0][k * K + k] = 1.0;
  std::vector<double> M = psi[0];
  std::vector<double> acc(in.num_outputs, 0.0);
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o);
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    for (int t = 0; t < n; ++t) variances[t] = scale[o] * scale[o] * cov[o * K + o];
    double level = y[n - 1];
    for (int h = 1; h <= F; ++h) {
      const double what = mean[o] + scale[o] * u[o][N + h - 1];
      if (d == 0)
        values[n + h - 1] = what;
      else
        values[n + h - 1] = (level += what);
    }
  }
  for (int h = 1; h <= F; ++h) {
    if (h >= 2) {
      const int j = h - 1;
      std::vector<double> next(static_cast<size_t>(K) * K, 0.0);
      for (int l = 1; l <= p && l <= j; ++l) {
        const std::vector<double>& prev = psi[j - l];
        for (int a = 0; a < K; ++a) {
          for (int b = 0; b < K; ++b) {
            const double A = coef[static_cast<size_t>(a) * p * K + (l - 1) * K + b];
            if (A == 0.0) continue;
            for (int c = 0; c < K; ++c) next[a * K + c] += A * prev[b * K + c];
          }
        }
      }
      psi.push_back(next);
      if (d == 1) {
        for (size_t i = 0; i < M.size(); ++i) M[i] += next[i];
      } else {
        M = next;
      }
    }
    for (int o = 0; o < in.num_outputs; ++o) {
      double v = 0.0;
      for (int a = 0; a < K; ++a) {
        for (int b = 0; b < K; ++b) v += M[o * K + a] * cov[a * K + b] * M[o * K + b];
      }
      acc[o] += v;
      output_variances(in, out, o)[n + h - 1] = scale[o] * scale[o] * acc[o];
    }
  }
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
  static const MethodDescription info = {"lagged_regression",
                                  "Lagged regression on all inputs",
                                  SolverKind::kPredictor,
                                  {kMaxLags, kDifference, kLambda, kFitWindow},
                                  min_len,
                                  max_values,
                                  fit,
                                  apply};
  return info;
}

}  // namespace orva
