// Moving-average filters. Each smoothed value estimates the local mean of its input; its variance
// is that of the estimate when the input is a locally constant mean plus independent noise of
// variance sigma2, with sigma2 estimated from the input itself.
//   simple:      trailing mean of the last `window` values (fewer at the start); variance
//                sigma2 / k for a mean of k values; E (y_t - m_t)^2 = sigma2 (1 - 1/k).
//   exponential: m_t = a y_t + (1 - a) m_(t-1), m_0 = y_0, a = 2 / (period + 1); variance
//                sigma2 S_t with S_t the sum of the squared weights; sigma2 from the one-step
//                errors y_t - m_(t-1), whose variance is sigma2 (1 + S_(t-1)).
#include <cmath>

#include "core/methods/method_support.h"
#include "core/methods/methods.h"

namespace orva {
namespace {

// clang-format off
const SettingDescription kWindow = {"window", 2, 100000, 10, true, false,
    "values in each mean"};
const SettingDescription kPeriod = {"period", 1, 100000, 10, true, false,
    "smoothing period; weight 2 / (period + 1) on the newest value"};
// clang-format on

Status fit_nothing(const MethodInput&, ParamMap*) { return kOk; }

// Sum of y[begin..end) with compensation.
double exact_sum(const double* y, int begin, int end) {
  double sum = 0.0, c = 0.0;
  for (int i = begin; i < end; ++i) {
    double t = sum + y[i];
    c += std::fabs(sum) >= std::fabs(y[i]) ? (sum - t) + y[i] : (y[i] - t) + sum;
    sum = t;
  }
  return sum + c;
}

Status apply_simple(const MethodInput& in, const ParamMap&, MethodOutput* out) {
  const int n = in.length;
  const int w = static_cast<int>(in.setting("window"));
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o);
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    double sum = 0.0, sq = 0.0, weight = 0.0;
    for (int t = 0; t < n; ++t) {
      const int begin = std::max(0, t - w + 1);
      const int k = t - begin + 1;
      // A running sum, refreshed once per window so that rounding cannot build up.
      if (t % w == 0) {
        sum = exact_sum(y, begin, t + 1);
      } else {
        sum += y[t];
        if (begin > 0) sum -= y[begin - 1];
      }
      values[t] = sum / k;
      double e = y[t] - values[t];
      sq += e * e;
      weight += 1.0 - 1.0 / k;
    }
    const double sigma2 = weight > 0.0 ? sq / weight : 0.0;
    for (int t = 0; t < n; ++t) variances[t] = sigma2 / std::min(t + 1, w);
    put_stat(out, o, "n", n);
    put_stat(out, o, "sigma2", sigma2);
  }
  return kOk;
}

Status apply_exponential(const MethodInput& in, const ParamMap&, MethodOutput* out) {
  const int n = in.length;
  const double a = 2.0 / (in.setting("period") + 1.0);
  size_output(in, out);
  std::vector<double> squares(n);
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o);
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    double m = y[0];
    double s = 1.0;
    double scaled = 0.0;
    values[0] = m;
    squares[0] = s;
    for (int t = 1; t < n; ++t) {
      double e = y[t] - m;
      scaled += e * e / (1.0 + s);
      m = a * y[t] + (1.0 - a) * m;
      s = a * a + (1.0 - a) * (1.0 - a) * s;
      values[t] = m;
      squares[t] = s;
    }
    const double sigma2 = scaled / (n - 1);
    for (int t = 0; t < n; ++t) variances[t] = sigma2 * squares[t];
    put_stat(out, o, "n", n);
    put_stat(out, o, "sigma2", sigma2);
  }
  return kOk;
}

int min_len(const Settings&) { return 2; }
int max_values(const Settings&, int, int num_outputs) { return 2 * num_outputs; }

}  // namespace

const MethodDescription& simple_moving_average_method() {
  static const MethodDescription info = {"sma",
                                         "Simple moving average",
                                         SolverKind::kFilter,
                                         {kWindow},
                                         min_len,
                                         max_values,
                                         fit_nothing,
                                         apply_simple};
  return info;
}

const MethodDescription& exponential_moving_average_method() {
  static const MethodDescription info = {"ema",
                                         "Exponential moving average",
                                         SolverKind::kFilter,
                                         {kPeriod},
                                         min_len,
                                         max_values,
                                         fit_nothing,
                                         apply_exponential};
  return info;
}

}  // namespace orva
