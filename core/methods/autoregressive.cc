// Autoregressive forecasts, AR(p) with a constant on the series or its first differences:
//   w_t = c + phi_1 w_(t-1) + ... + phi_p w_(t-p) + e_t,   w = y or w_t = y_(t+1) - y_t.
// With difference = auto the series is differenced when the KPSS test rejects level
// stationarity at 5%. The coefficients are the least-squares ones; for each order up to
// max_order on a common sample, the order with the smallest AICc is chosen and then re-estimated
// on all the data it can use. A least-squares fit that is not stationary is replaced by the
// Yule-Walker estimate of the same order. Forecasts are the recursion's; the variance of step h
// is sigma2 (psi_0^2 + ... + psi_(h-1)^2), psi the weights of the model with the differencing
// folded in. Lags before the start of the series count as the model's mean.
#include <cmath>

#include "core/interval_calibration.h"
#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/numeric/linear_algebra.h"
#include "core/numeric/stationarity.h"

namespace orva {
namespace {

// clang-format off
const SettingDescription kMaxOrder = {"max_order", 0, 30, 8, true, false,
    "highest autoregressive order considered"};
const SettingDescription kDifference = {"difference", 0, 1, kAutoSetting, true, true,
    "1 to model the steps of the series, 0 its values"};
// clang-format on
constexpr int kMinLength = 5;

// Least squares of w_t on [1, w_(t-1) .. w_(t-p)] for t in [first, N).
bool least_squares(const std::vector<double>& w, int p, int first, std::vector<double>* beta,
                   double* rss) {
  const int k = p + 1;
  const int N = static_cast<int>(w.size());
  std::vector<double> G(static_cast<size_t>(k) * k, 0.0), c(k, 0.0), x(k);
  for (int t = first; t < N; ++t) {
    x[0] = 1.0;
    for (int i = 1; i <= p; ++i) x[i] = w[t - i];
    for (int i = 0; i < k; ++i) {
      c[i] += x[i] * w[t];
      for (int j = 0; j <= i; ++j) G[i * k + j] += x[i] * x[j];
    }
  }
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < i; ++j) G[j * k + i] = G[i * k + j];
  }
  *beta = c;
  if (!solve_psd(G, k, beta)) return false;
  // The exact residual sum of squares (no cancellation).
  double s = 0.0;
  for (int t = first; t < N; ++t) {
    double e = w[t] - (*beta)[0];
    for (int i = 1; i <= p; ++i) e -= (*beta)[i] * w[t - i];
    s += e * e;
  }
  *rss = s;
  return std::isfinite(s);
}

struct ArModel {
  int d = 0;
  double c = 0.0;
  std::vector<double> phi;
};

double model_mean(const ArModel& m, const std::vector<double>& w) {
  double s = 1.0;
  for (double v : m.phi) s -= v;
  if (std::fabs(s) > 1e-8) return m.c / s;
  double mean = 0.0;
  for (double v : w) mean += v;
  return w.empty() ? 0.0 : mean / w.size();
}

Status fit(const MethodInput& in, ParamMap* params) {
  const int n = in.length;
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o);
    const double setting = in.setting("difference");
    const int d =
        setting == kAutoSetting ? (needs_difference(y, n) ? 1 : 0) : static_cast<int>(setting);
    std::vector<double> w = differenced(y, n, d);
    const int N = static_cast<int>(w.size());
    const int p_max = std::max(0, std::min(static_cast<int>(in.setting("max_order")), (N - 3) / 2));
    int best_p = 0;
    double best_aicc = HUGE_VAL;
    const int m = N - p_max;  // common sample
    for (int p = 0; p <= p_max; ++p) {
      std::vector<double> beta;
      double rss = 0.0;
      if (!least_squares(w, p, p_max, &beta, &rss)) continue;
      const int k = p + 2;
      double aicc = m * std::log(std::fmax(rss, 1e-300) / m) + 2.0 * k;
      if (m - k - 1 > 0)
        aicc += 2.0 * k * (k + 1.0) / (m - k - 1.0);
      else
        aicc = HUGE_VAL;
      if (aicc < best_aicc - 1e-9) {
        best_aicc = aicc;
        best_p = p;
      }
    }
    ArModel model;
    model.d = d;
    std::vector<double> beta;
    double rss = 0.0;
    if (!least_squares(w, best_p, best_p, &beta, &rss)) return kNumericalFailure;
    model.c = beta[0];
    model.phi.assign(beta.begin() + 1, beta.end());
    if (!is_stationary_ar(model.phi)) {
      double innovation = 0.0;
      model.phi = yule_walker(w.data(), N, best_p, &innovation);
      double mean = 0.0;
      for (double v : w) mean += v;
      mean /= N;
      double s = 1.0;
      for (double v : model.phi) s -= v;
      model.c = mean * s;
    }
    (*params)[output_key(o, "difference")] = {static_cast<double>(d)};
    (*params)[output_key(o, "order")] = {static_cast<double>(best_p)};
    (*params)[output_key(o, "constant")] = {model.c};
    if (best_p > 0) (*params)[output_key(o, "ar")] = model.phi;
  }
  return kOk;
}

Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const int n = in.length;
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
    ArModel model;
    double d = 0.0, order = 0.0;
    if (!get_param(params, output_key(o, "difference"), 0, 1, &d) || d != std::floor(d) ||
        !get_param(params, output_key(o, "order"), 0, kMaxOrder.max_value, &order) ||
        order != std::floor(order) ||
        !get_param(params, output_key(o, "constant"), -HUGE_VAL, HUGE_VAL, &model.c)) {
      return kNoParameters;
    }
    model.d = static_cast<int>(d);
    const int p = static_cast<int>(order);
    if (p > 0 && !get_list(params, output_key(o, "ar"), p, &model.phi)) return kNoParameters;
    const double* y = in.series(o);
    std::vector<double> w = differenced(y, n, model.d);
    const int N = static_cast<int>(w.size());
    if (N < 2) return kBadArgument;
    const double mu = model_mean(model, w);
    auto lag = [&](const std::vector<double>& v, int t, int i) {
      return t - i >= 0 ? v[t - i] : mu;
    };
    // One-step predictions of w.
    std::vector<double> what(N);
    double sse = 0.0;
    int errors = 0;
    for (int t = 0; t < N; ++t) {
      double v = model.c;
      for (int i = 1; i <= p; ++i) v += model.phi[i - 1] * lag(w, t, i);
      what[t] = v;
      if (t >= p) {
        sse += (w[t] - v) * (w[t] - v);
        ++errors;
      }
    }
    const double sigma2 = residual_variance(sse, errors, p + 1);
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    if (model.d == 0) {
      for (int t = 0; t < n; ++t) values[t] = what[t];
    } else {
      values[0] = y[0];
      for (int t = 1; t < n; ++t) values[t] = y[t - 1] + what[t - 1];
    }
    for (int t = 0; t < n; ++t) variances[t] = sigma2;
    // Forecasts of w by the recursion, then of y.
    std::vector<double> ext = w;
    double level = y[n - 1];
    for (int h = 1; h <= in.forecast_len; ++h) {
      const int t = N + h - 1;
      double v = model.c;
      for (int i = 1; i <= p; ++i) v += model.phi[i - 1] * lag(ext, t, i);
      ext.push_back(v);
      if (model.d == 0) {
        values[n + h - 1] = v;
      } else {
        level += v;
        values[n + h - 1] = level;
      }
    }
    // psi weights of phi(B) (1 - B)^d = 1 - sum full_j B^j.
    std::vector<double> full = model.phi;
    if (model.d == 1) {
      full.assign(p + 1, 0.0);
      for (int j = 1; j <= p + 1; ++j) {
        full[j - 1] = (j == 1 ? 1.0 : 0.0) + (j <= p ? model.phi[j - 1] : 0.0) -
                      (j >= 2 ? model.phi[j - 2] : 0.0);
      }
    }
    std::vector<double> psi(std::max(in.forecast_len, 1), 0.0);
    psi[0] = 1.0;
    double acc = 0.0;
    for (int h = 1; h <= in.forecast_len; ++h) {
      if (h >= 2) {
        const int j = h - 1;
        double v = 0.0;
        for (int i = 1; i <= static_cast<int>(full.size()) && i <= j; ++i) {
          v += full[i - 1] * psi[j - i];
        }
        psi[j] = v;
      }
      acc += psi[h - 1] * psi[h - 1];
      variances[n + h - 1] = sigma2 * acc;
    }
    put_stat(out, o, "n", errors);
    put_stat(out, o, "sse", sse);
    put_stat(out, o, "sigma2", sigma2);
    put_information_criteria(out, o, errors, sse, p + 2);
  }
  return kOk;
}

int min_len(const Settings&) { return kMinLength; }
int max_values(const Settings&, int, int num_outputs) {
  return num_outputs * (12 + static_cast<int>(kMaxOrder.max_value));
}

}  // namespace

const MethodDescription& autoregressive_method() {
  static const MethodDescription info = {"autoregressive",
                                         "Autoregressive model, order by AICc",
                                         SolverKind::kPredictor,
                                         {kMaxOrder, kDifference, interval_origins_setting()},
                                         min_len,
                                         max_values,
                                         fit,
                                         apply,
                                         /*refit_to_check=*/true};
  return info;
}

}  // namespace orva
