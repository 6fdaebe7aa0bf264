// Local-level (random walk plus noise) smoother:
//   y_t = mu_t + eps_t,  eps ~ N(0, s2),      mu_t = mu_(t-1) + eta_t,  eta ~ N(0, q s2).
// The signal-to-noise ratio q maximises the likelihood with s2 concentrated out (diffuse start:
// the first observation fixes the level), found by Brent's method on log q. Each output is the
// fixed-interval (Rauch-Tung-Striebel) smoothed level; its variance is the smoothed state
// variance s2 V_t. Applying a given q re-estimates s2 from the input.
#include <cmath>

#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/numeric/optimize.h"

namespace orva {
namespace {

constexpr double kLogQLow = -18.42;  // q = 1e-8
constexpr double kLogQHigh = 9.21;   // q = 1e4

struct FilterResult {
  double s2 = 0.0;     // concentrated observation variance
  double log_f = 0.0;  // sum of log F_t
};

// Filter in units of s2. If states is given, keeps the filtered level and variances.
FilterResult filter(const double* y, int n, double q, std::vector<double>* level,
                    std::vector<double>* p_filtered) {
  FilterResult r;
  double a = y[0];
  double P = 1.0;
  if (level) {
    (*level)[0] = a;
    (*p_filtered)[0] = P;
  }
  double sum = 0.0;
  for (int t = 1; t < n; ++t) {
    P += q;
    const double F = P + 1.0;
    const double v = y[t] - a;
    const double K = P / F;
    a += K * v;
    P = P / F;
    sum += v * v / F;
    r.log_f += std::log(F);
    if (level) {
      (*level)[t] = a;
      (*p_filtered)[t] = P;
    }
  }
  r.s2 = sum / (n - 1);
  return r;
}

double negative_loglik(const double* y, int n, double log_q) {
  FilterResult r = filter(y, n, std::exp(log_q), nullptr, nullptr);
  return 0.5 * (n - 1) * std::log(std::fmax(r.s2, 1e-300)) + 0.5 * r.log_f;
}

Status fit(const MethodInput& in, ParamMap* params) {
  const int n = in.length;
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o);
    auto f = [&](double lq) { return negative_loglik(y, n, lq); };
    const int kScan = 14;
    int best_i = 0;
    double best = HUGE_VAL;
    for (int i = 0; i <= kScan; ++i) {
      double v = f(kLogQLow + (kLogQHigh - kLogQLow) * i / kScan);
      if (v < best) {
        best = v;
        best_i = i;
      }
    }
    const double lo = kLogQLow + (kLogQHigh - kLogQLow) * std::max(0, best_i - 1) / kScan;
    const double hi = kLogQLow + (kLogQHigh - kLogQLow) * std::min(kScan, best_i + 1) / kScan;
    double lq = kLogQLow + (kLogQHigh - kLogQLow) * best_i / kScan;
    double x = lq;
    if (minimize_scalar(f, lo, hi, 1e-8, &x) <= best) lq = x;
    (*params)[output_key(o, "q")] = {std::exp(lq)};
  }
  return kOk;
}

Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const int n = in.length;
  size_output(in, out);
  std::vector<double> level(n), pf(n);
  for (int o = 0; o < in.num_outputs; ++o) {
    double q = 0.0;
    if (!get_param(params, output_key(o, "q"), 0.0, 1e12, &q)) return kNoParameters;
    const double* y = in.series(o);
    FilterResult r = filter(y, n, q, &level, &pf);
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    // Backward pass: J_t = P_t|t / P_t+1|t.
    double smooth = level[n - 1];
    double V = pf[n - 1];
    values[n - 1] = smooth;
    variances[n - 1] = r.s2 * V;
    for (int t = n - 2; t >= 0; --t) {
      const double predicted = pf[t] + q;
      const double J = pf[t] / predicted;
      smooth = level[t] + J * (smooth - level[t]);
      V = pf[t] + J * J * (V - predicted);
      values[t] = smooth;
      variances[t] = r.s2 * std::fmax(V, 0.0);
    }
    put_stat(out, o, "n", n);
    put_stat(out, o, "sigma2", r.s2);
    if (r.s2 > 0.0) {
      put_stat(out, o, "loglik",
               -0.5 * (n - 1) * (std::log(2.0 * M_PI * r.s2) + 1.0) - 0.5 * r.log_f);
    }
  }
  return kOk;
}

int min_len(const Settings&) { return 3; }
int max_values(const Settings&, int, int num_outputs) { return 6 * num_outputs; }

}  // namespace

const MethodDescription& local_level_method() {
  static const MethodDescription info = {"local_level",
                                         "Local-level Kalman smoother",
                                         SolverKind::kFilter,
                                         {},
                                         min_len,
                                         max_values,
                                         fit,
                                         apply};
  return info;
}

}  // namespace orva
