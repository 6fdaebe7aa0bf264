// Helpers shared by the method implementations.
#ifndef ORVA_CORE_METHODS_METHOD_SUPPORT_H
#define ORVA_CORE_METHODS_METHOD_SUPPORT_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/method.h"

namespace orva {

// Prepares out for the call's outputs: values and variances sized num_outputs x span, zero. The
// runs that check the variances read only the forecasts and reuse one output from a longer
// prefix to a shorter one: there only the forecasts are zeroed, and the in-sample values keep
// what the last run wrote, until this run writes its own.
inline void size_output(const MethodInput& in, MethodOutput* out) {
  const size_t span = in.span();
  const size_t n = static_cast<size_t>(in.num_outputs) * span;
  if (in.checking && out->values.size() >= n && out->variances.size() >= n) {
    out->values.resize(n);
    out->variances.resize(n);
    for (size_t at = static_cast<size_t>(in.length); at < n; at += span) {
      std::fill_n(out->values.begin() + static_cast<std::ptrdiff_t>(at), in.forecast_len, 0.0);
      std::fill_n(out->variances.begin() + static_cast<std::ptrdiff_t>(at), in.forecast_len, 0.0);
    }
    return;
  }
  out->values.assign(n, 0.0);
  out->variances.assign(n, 0.0);
}

inline double* output_values(const MethodInput& in, MethodOutput* out, int o) {
  return out->values.data() + static_cast<size_t>(o) * in.span();
}
inline double* output_variances(const MethodInput& in, MethodOutput* out, int o) {
  return out->variances.data() + static_cast<size_t>(o) * in.span();
}

// Stores a statistic when it is finite.
inline void put_stat(MethodOutput* out, int o, const char* name, double value) {
  if (std::isfinite(value)) out->stats[output_key(o, name)] = {value};
}

// Information criteria of a log-likelihood over n points with k estimated quantities.
inline void put_likelihood_criteria(MethodOutput* out, int o, int n, double loglik, int k) {
  double aic = -2.0 * loglik + 2.0 * k;
  put_stat(out, o, "loglik", loglik);
  put_stat(out, o, "aic", aic);
  if (n - k - 1 > 0) put_stat(out, o, "aicc", aic + 2.0 * k * (k + 1.0) / (n - k - 1.0));
}

// Gaussian information criteria of a least-squares fit: n errors, sum of squares sse, k
// estimated quantities (the error variance included).
inline void put_information_criteria(MethodOutput* out, int o, int n, double sse, int k) {
  if (n <= 0 || !(sse > 0.0)) return;
  put_likelihood_criteria(out, o, n, -0.5 * n * (std::log(2.0 * M_PI * sse / n) + 1.0), k);
}

// Residual variance with the degrees of freedom left after k estimated quantities (at least one).
inline double residual_variance(double sse, int n, int k) { return sse / std::max(1, n - k); }

// The series y[0..n) itself (d = 0) or its n - 1 steps y[t+1] - y[t] (d = 1).
inline std::vector<double> differenced(const double* y, int n, int d) {
  if (d == 0) return std::vector<double>(y, y + n);
  std::vector<double> w(n - 1);
  for (int t = 0; t + 1 < n; ++t) w[t] = y[t + 1] - y[t];
  return w;
}

// The most recent `window` points of a series of n (all of it when shorter).
inline int window_start(int n, int window) { return window > 0 && window < n ? n - window : 0; }

}  // namespace orva

#endif  // ORVA_CORE_METHODS_METHOD_SUPPORT_H
