// Regularised linear regression of each output's known values on the inputs at the same
// positions (a target solver: the fitted line fills every position from the inputs).
//
// On the positions where the output is known (finite), the inputs are standardised and the
// coefficients minimise sum (y - b0 - z'b)^2 + lambda |b|^2, the intercept unpenalised. lambda is
// the setting times the number of known values, or, with "auto", the one that minimises
// generalised cross-validation m RSS / (m - df)^2, df = 1 + tr(G (G + lambda)^-1) (the search of
// core/numeric/ridge.h).
// Each position gets the value b0 + x'b and the prediction variance
// sigma2 (1 + 1/m) + z' C z, with sigma2 = RSS / (m - df) and C = sigma2 A^-1 G A^-1,
// A = G + lambda I, G = Z'Z: the variance of a new observation at those inputs.
#include <cmath>

#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/numeric/ridge.h"

namespace orva {
namespace {

// clang-format off
const SettingDescription kLambda = {"lambda", 0, 1e6, kAutoSetting, false, true,
    "ridge penalty per known value on standardised inputs"};
// clang-format on
constexpr int kMinKnown = 3;

struct Standardised {
  std::vector<int> rows;       // positions with a known value
  std::vector<int> active;     // inputs that vary over those rows
  std::vector<double> center;  // per input
  std::vector<double> scale;   // per input, 0 for inputs left out
};

Standardised standardise(const MethodInput& in, const double* known) {
  Standardised s;
  for (int t = 0; t < in.length; ++t) {
    if (std::isfinite(known[t])) s.rows.push_back(t);
  }
  s.center.assign(in.num_inputs, 0.0);
  s.scale.assign(in.num_inputs, 0.0);
  const double m = static_cast<double>(s.rows.size());
  for (int j = 0; j < in.num_inputs; ++j) {
    const double* x = in.series(j);
    double mean = 0.0;
    for (int t : s.rows) mean += x[t];
    mean /= m;
    double ss = 0.0;
    for (int t : s.rows) ss += (x[t] - mean) * (x[t] - mean);
    double sd = std::sqrt(ss / m);
    s.center[j] = mean;
    if (sd > 1e-12 * std::fabs(mean) && sd > 0.0 && std::isfinite(sd)) {
      s.scale[j] = sd;
      s.active.push_back(j);
    }
  }
  return s;
}

// Cross-products of the standardised active inputs and the centred target over the known rows.
struct CrossProducts {
  std::vector<double> gram;   // Z'Z, p x p
  std::vector<double> cross;  // Z'y
  double target_ss = 0.0;     // y'y
  double target_mean = 0.0;
};

CrossProducts cross_products(const MethodInput& in, const Standardised& s, const double* known) {
  const int p = static_cast<int>(s.active.size());
  CrossProducts x;
  for (int t : s.rows) x.target_mean += known[t];
  x.target_mean /= static_cast<double>(s.rows.size());
  x.gram.assign(static_cast<size_t>(p) * p, 0.0);
  x.cross.assign(p, 0.0);
  std::vector<double> z(p);
  for (int t : s.rows) {
    for (int i = 0; i < p; ++i) {
      const int j = s.active[i];
      z[i] = (in.series(j)[t] - s.center[j]) / s.scale[j];
    }
    const double yc = known[t] - x.target_mean;
    x.target_ss += yc * yc;
    for (int i = 0; i < p; ++i) {
      x.cross[i] += z[i] * yc;
      for (int k = 0; k <= i; ++k) x.gram[i * p + k] += z[i] * z[k];
    }
  }
  for (int i = 0; i < p; ++i) {
    for (int k = 0; k < i; ++k) x.gram[k * p + i] = x.gram[i * p + k];
  }
  return x;
}

Status fit(const MethodInput& in, ParamMap* params) {
  const int ni = in.num_inputs;
  const double lambda_setting = in.setting("lambda");
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* known = in.known + static_cast<size_t>(o) * in.span();
    Standardised s = standardise(in, known);
    const int m = static_cast<int>(s.rows.size());
    if (m < kMinKnown) return kBadInput;
    const int p = static_cast<int>(s.active.size());
    const CrossProducts x = cross_products(in, s, known);
    RidgeSystem system;
    if (!system.factor(x.gram, p, x.cross, 1, {x.target_ss}, m)) return kNumericalFailure;
    RidgePenalty penalty;
    if (lambda_setting == kAutoSetting) {
      if (!choose_penalty_gcv(system, {0}, &penalty)) return kNumericalFailure;
    } else {
      penalty.lambda = fixed_penalty(lambda_setting, m);
      if (m - system.df(penalty.lambda) < 1.0) return kNumericalFailure;
    }
    const std::vector<double> beta = system.coefficients(penalty.lambda);
    const std::vector<double> shrunk = system.coefficient_covariance(penalty.lambda);
    const double df = system.df(penalty.lambda);

    // Exact residual sum of squares, then the parameters in the inputs' own units.
    std::vector<double> coef(ni, 0.0);
    double intercept = x.target_mean;
    for (int i = 0; i < p; ++i) {
      int j = s.active[i];
      coef[j] = beta[i] / s.scale[j];
      intercept -= coef[j] * s.center[j];
    }
    double rss = 0.0;
    for (int t : s.rows) {
      double yhat = intercept;
      for (int j = 0; j < ni; ++j) yhat += coef[j] * in.series(j)[t];
      rss += (known[t] - yhat) * (known[t] - yhat);
    }
    const double sigma2 = rss / (m - df);
    // C = sigma2 A^-1 G A^-1 over all inputs (rows and columns of left-out inputs are 0).
    std::vector<double> cov(static_cast<size_t>(ni) * ni, 0.0);
    for (int a = 0; a < p; ++a) {
      for (int b = 0; b < p; ++b) cov[s.active[a] * ni + s.active[b]] = sigma2 * shrunk[a * p + b];
    }
    (*params)[output_key(o, "intercept")] = {intercept};
    (*params)[output_key(o, "coef")] = coef;
    (*params)[output_key(o, "center")] = s.center;
    (*params)[output_key(o, "scale")] = s.scale;
    (*params)[output_key(o, "cov")] = cov;
    (*params)[output_key(o, "noise")] = {sigma2 * (1.0 + 1.0 / m)};
    (*params)[output_key(o, "lambda")] = {penalty.lambda / m};
    (*params)[output_key(o, "df")] = {df};
  }
  return kOk;
}

Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const int ni = in.num_inputs;
  const int n = in.length;
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
    double intercept = 0.0, noise = 0.0;
    std::vector<double> coef, center, scale, cov;
    if (!get_param(params, output_key(o, "intercept"), -HUGE_VAL, HUGE_VAL, &intercept) ||
        !get_param(params, output_key(o, "noise"), 0.0, HUGE_VAL, &noise) ||
        !get_list(params, output_key(o, "coef"), ni, &coef) ||
        !get_list(params, output_key(o, "center"), ni, &center) ||
        !get_list(params, output_key(o, "scale"), ni, &scale) ||
        !get_list(params, output_key(o, "cov"), static_cast<size_t>(ni) * ni, &cov)) {
      return kNoParameters;
    }
    const double* known = in.known + static_cast<size_t>(o) * in.span();
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    std::vector<double> z(ni);
    double sse = 0.0;
    int m = 0;
    for (int t = 0; t < n; ++t) {
      double yhat = intercept;
      for (int j = 0; j < ni; ++j) {
        const double x = in.series(j)[t];
        yhat += coef[j] * x;
        z[j] = scale[j] > 0.0 ? (x - center[j]) / scale[j] : 0.0;
      }
      double v = noise;
      for (int a = 0; a < ni; ++a) {
        if (z[a] == 0.0) continue;
        for (int b = 0; b < ni; ++b) v += z[a] * cov[a * ni + b] * z[b];
      }
      values[t] = yhat;
      variances[t] = std::fmax(v, 0.0);
      if (std::isfinite(known[t])) {
        sse += (known[t] - yhat) * (known[t] - yhat);
        ++m;
      }
    }
    put_stat(out, o, "n", m);
    if (m > 0) {
      put_stat(out, o, "sse", sse);
      put_stat(out, o, "rmse", std::sqrt(sse / m));
    }
  }
  return kOk;
}

int min_len(const Settings&) { return kMinKnown; }
int max_values(const Settings&, int num_inputs, int num_outputs) {
  return num_outputs * (8 + 3 * num_inputs + num_inputs * num_inputs);
}

}  // namespace

const MethodDescription& ridge_regression_method() {
  static const MethodDescription info = {"ridge_regression",
                                         "Regularised linear regression",
                                         SolverKind::kTarget,
                                         {kLambda},
                                         min_len,
                                         max_values,
                                         fit,
                                         apply};
  return info;
}

}  // namespace orva
