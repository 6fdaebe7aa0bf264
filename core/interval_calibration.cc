#include "core/interval_calibration.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orva {
namespace {

// Origins of the automatic setting, and the points their runs may go through in all: every
// origin runs the method over its whole prefix.
constexpr int kAutoOrigins = 20;
constexpr long long kAutoPointBudget = 200000;
// Fewest errors behind a horizon's ratio.
constexpr int kMinErrors = 4;

const char kScaleName[] = "interval_scale";

// The origins, from the latest (n - 1, checked at horizon 1 only) back to the middle of the data
// (never before the method's shortest input), evenly spread.
std::vector<int> origins(int n, int min_len, int wanted) {
  std::vector<int> t;
  const int hi = n - 1;
  const int lo = std::max(min_len, n / 2);
  if (wanted <= 0 || lo > hi) return t;
  const int count = std::min(wanted, hi - lo + 1);
  for (int j = 0; j < count; ++j) {
    const long long back = count == 1 ? 0 : static_cast<long long>(hi - lo) * j / (count - 1);
    const int at = hi - static_cast<int>(back);
    if (t.empty() || at != t.back()) t.push_back(at);
  }
  return t;
}

int origins_wanted(const MethodInput& in) {
  const double setting = in.setting("interval_origins");
  if (setting != kAutoSetting) return static_cast<int>(setting);
  const long long by_budget = kAutoPointBudget / std::max(1, in.length);
  return static_cast<int>(std::clamp<long long>(by_budget, kMinErrors, kAutoOrigins));
}

// Squared errors and model variances of one output at one horizon, over the origins.
struct HorizonErrors {
  double squared = 0.0;
  double modelled = 0.0;
  int count = 0;
};

// The curve c h^b through the logarithms of the ratios by weighted least squares, each horizon
// weighted by its number of errors; false when no horizon has enough errors.
bool fit_curve(const std::vector<HorizonErrors>& errors, double* c, double* b) {
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < errors.size(); ++i) {
    const HorizonErrors& e = errors[i];
    if (e.count < kMinErrors || !(e.modelled > 0.0) || !(e.squared > 0.0)) continue;
    const double y = std::log(e.squared / e.modelled);
    if (!std::isfinite(y)) continue;
    const double w = e.count, x = std::log(static_cast<double>(i + 1));
    sw += w;
    sx += w * x;
    sy += w * y;
    sxx += w * x * x;
    sxy += w * x * y;
  }
  if (sw == 0.0) return false;
  const double mx = sx / sw, my = sy / sw, vxx = sxx / sw - mx * mx;
  double slope = vxx > 1e-12 ? (sxy / sw - mx * my) / vxx : 0.0;
  slope = std::clamp(slope, -kMostScaleExponent, kMostScaleExponent);
  *b = slope;
  *c = std::exp(my - slope * mx);
  return std::isfinite(*c) && *c > 0.0;
}

}  // namespace

SettingDescription interval_origins_setting() {
  return {"interval_origins",
          0,
          200,
          kAutoSetting,
          true,
          true,
          "origins inside the data whose multi-step errors widen the forecast variances, or "
          "auto; 0: the model's variances alone"};
}

int interval_scale_values(const MethodDescription& method, int num_outputs) {
  return method.kind == SolverKind::kPredictor ? 3 * num_outputs : 0;
}

void calibrate_intervals(const MethodDescription& method, const MethodInput& in, ParamMap* params) {
  if (method.kind != SolverKind::kPredictor || in.forecast_len <= 0) return;
  const int n = in.length;
  const int horizons = std::min(in.forecast_len, kMostCheckedHorizons);
  const std::vector<int> at = origins(n, method.min_input_len(*in.settings), origins_wanted(in));
  if (at.empty()) return;

  std::vector<std::vector<HorizonErrors>> errors(in.num_outputs,
                                                 std::vector<HorizonErrors>(horizons));
  ParamMap refitted;
  MethodOutput out;
  for (int t : at) {
    MethodInput sub = in;
    sub.checking = true;
    sub.length = t;
    sub.stride = static_cast<int>(in.series_stride());  // every series' first t values, in place
    sub.forecast_len = std::min(horizons, n - t);
    // An origin the method cannot run from (too short for a season, say) is left out.
    if (method.refit_to_check) {
      refitted.clear();
      if (method.fit(sub, &refitted) != kOk) continue;
    }
    if (method.apply(sub, method.refit_to_check ? refitted : *params, &out) != kOk) continue;
    const size_t span = sub.span();
    if (out.values.size() != span * in.num_outputs || out.variances.size() != out.values.size()) {
      continue;
    }
    for (int o = 0; o < in.num_outputs; ++o) {
      const double* y = in.series(o);
      for (int h = 1; h <= sub.forecast_len; ++h) {
        const size_t i = static_cast<size_t>(o) * span + t + h - 1;
        const double e = y[t + h - 1] - out.values[i];
        const double v = out.variances[i];
        if (!std::isfinite(e) || !std::isfinite(v) || v < 0.0) continue;
        HorizonErrors& cell = errors[o][h - 1];
        cell.squared += e * e;
        cell.modelled += v;
        ++cell.count;
      }
    }
  }

  for (int o = 0; o < in.num_outputs; ++o) {
    double c = 0.0, b = 0.0;
    if (fit_curve(errors[o], &c, &b)) {
      (*params)[output_key(o, kScaleName)] = {c, b, static_cast<double>(horizons)};
    }
  }
}

Status scale_forecast_variances(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const size_t span = in.span();
  for (int o = 0; o < in.num_outputs; ++o) {
    auto it = params.find(output_key(o, kScaleName));
    if (it == params.end()) continue;
    const std::vector<double>& curve = it->second;
    if (curve.size() != 3) return kNoParameters;
    const double c = curve[0], b = curve[1], checked = curve[2];
    if (!(c > 0.0) || !std::isfinite(c) || !(std::fabs(b) <= kMostScaleExponent) ||
        !(checked >= 1 && checked <= kMostCheckedHorizons) || checked != std::floor(checked)) {
      return kNoParameters;
    }
    double* v = out->variances.data() + static_cast<size_t>(o) * span + in.length;
    for (int h = 1; h <= in.forecast_len; ++h) {
      v[h - 1] *= std::max(1.0, c * std::pow(std::min<double>(h, checked), b));
    }
  }
  return kOk;
}

}  // namespace orva
