// The Theta method in its simple exponential smoothing with drift form: forecasts
//   yhat_(n+h) = l_n + (b / 2) ((h - 1) + (1 - (1 - alpha)^n) / alpha),
// where l_n and alpha come from simple exponential smoothing (alpha fitted to the one-step errors
// over the most recent fit_window points) and b is the least-squares slope of the series on time.
// Variance of step h: sigma2 (1 + (h - 1) alpha^2), the smoothing model's own. With period > 1
// and a significant autocorrelation at that lag (all values positive), the series is first
// divided by classical multiplicative seasonal indices, and forecasts, in-sample values and
// standard deviations are multiplied back.
#include <cmath>

#include "core/interval_calibration.h"
#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/methods/season_support.h"
#include "core/numeric/ets_filter.h"
#include "core/numeric/ets_fit.h"
#include "core/numeric/seasonal_adjustment.h"

namespace orva {
namespace {

// clang-format off
const SettingDescription kFitWindow = {"fit_window", 10, 10000000, 5000, true, false,
    "most recent points the smoothing weight is fitted on"};
// clang-format on
const SettingDescription kPeriod = period_setting(1);

const EtsForm kSimple{};

// Seasonal indices need two full seasons and the seasonality test a few values more.
int theta_need(int period) { return 2 * period + 1; }

// Least-squares slope of y on 0..n-1.
double time_slope(const double* y, int n) {
  const double tbar = 0.5 * (n - 1);
  double ybar = 0.0;
  for (int t = 0; t < n; ++t) ybar += y[t];
  ybar /= n;
  double sty = 0.0, stt = 0.0;
  for (int t = 0; t < n; ++t) {
    sty += (t - tbar) * (y[t] - ybar);
    stt += (t - tbar) * (t - tbar);
  }
  return stt > 0.0 ? sty / stt : 0.0;
}

std::vector<double> adjusted(const double* y, int n, const std::vector<double>& idx) {
  std::vector<double> a(y, y + n);
  if (!idx.empty()) {
    for (int t = 0; t < n; ++t) a[t] /= idx[t % idx.size()];
  }
  return a;
}

Status fit(const MethodInput& in, ParamMap* params) {
  const int n = in.length;
  const int start = window_start(n, static_cast<int>(in.setting("fit_window")));
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o);
    const int m = season_to_fit(in, o, theta_need);
    put_season(params, o, m);
    std::vector<double> idx;
    if (!(m > 1 && has_seasonality(y, n, m) && multiplicative_indices(y, n, m, &idx))) {
      idx.clear();
    }
    std::vector<double> a = adjusted(y, n, idx);
    EtsParams p = fit_ets_params(kSimple, a.data() + start, n - start);
    (*params)[output_key(o, "alpha")] = {p.alpha};
    (*params)[output_key(o, "slope")] = {time_slope(a.data(), n)};
    if (!idx.empty()) (*params)[output_key(o, "seasonal")] = idx;
  }
  return kOk;
}

Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const int n = in.length;
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
    // Without a stored season the seasonal indices, if any, tell its length.
    auto indices = params.find(output_key(o, "seasonal"));
    int m = indices == params.end() ? 1 : static_cast<int>(indices->second.size());
    if (params.count(output_key(o, "period")) && !season_to_apply(in, params, o, &m)) {
      return kNoParameters;
    }
    EtsParams p;
    double slope = 0.0;
    if (!get_param(params, output_key(o, "alpha"), 1e-6, 1.0, &p.alpha) ||
        !get_param(params, output_key(o, "slope"), -HUGE_VAL, HUGE_VAL, &slope)) {
      return kNoParameters;
    }
    std::vector<double> idx;
    auto it = params.find(output_key(o, "seasonal"));
    if (it != params.end()) {
      idx = it->second;
      if (static_cast<int>(idx.size()) != m) return kNoParameters;
      for (double v : idx) {
        if (!(v > 0.0)) return kNoParameters;
      }
    }
    std::vector<double> a = adjusted(in.series(o), n, idx);
    EtsFit run;
    if (!ets_run(kSimple, p, a.data(), n, &run)) return kNumericalFailure;
    const double sigma2 = residual_variance(run.sse, n, 2);
    const double decay = 1.0 - p.alpha;
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    double decay_t = 1.0;  // (1 - alpha)^t
    for (int t = 0; t < n; ++t) {
      const double s = idx.empty() ? 1.0 : idx[t % m];
      // One step ahead after t observations: the drift term with h = 1.
      values[t] = (run.fitted[t] + 0.5 * slope * (1.0 - decay_t) / p.alpha) * s;
      variances[t] = sigma2 * s * s;
      decay_t *= decay;
    }
    std::vector<double> mean(in.forecast_len), var(in.forecast_len);
    ets_forecast(kSimple, p, run.final_state, sigma2, in.forecast_len, mean.data(), var.data());
    const double tail = (1.0 - std::pow(decay, n)) / p.alpha;
    for (int h = 1; h <= in.forecast_len; ++h) {
      const double s = idx.empty() ? 1.0 : idx[(n + h - 1) % m];
      values[n + h - 1] = (mean[h - 1] + 0.5 * slope * ((h - 1) + tail)) * s;
      variances[n + h - 1] = var[h - 1] * s * s;
    }
    put_stat(out, o, "n", n);
    put_stat(out, o, "sse", run.sse);
    put_stat(out, o, "sigma2", sigma2);
    put_season_note(in, o, m, out);
    if (m > 1 && idx.empty()) {
      out->notes[output_key(o, "season")] += "; not significant, so no seasonal adjustment";
    }
  }
  return kOk;
}

int min_len(const Settings&) { return 3; }
int max_values(const Settings&, int, int num_outputs) {
  return num_outputs * (7 + kNoteValues + kLongestSeason);
}

}  // namespace

const MethodDescription& theta_method() {
  static const MethodDescription info = {"theta",
                                         "Theta method",
                                         SolverKind::kPredictor,
                                         {kPeriod, kFitWindow, interval_origins_setting()},
                                         min_len,
                                         max_values,
                                         fit,
                                         apply};
  return info;
}

}  // namespace orva
