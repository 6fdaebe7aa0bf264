#include "core/numeric/ets_estimate.h"

#include <algorithm>
#include <cmath>

#include "core/numeric/optimize.h"

namespace orva {
namespace {

constexpr double kLower = 1e-4;
constexpr double kUpper = 0.9999;
constexpr double kPhiLow = 0.8;
constexpr double kPhiHigh = 0.98;

double logistic(double u) { return 1.0 / (1.0 + std::exp(-u)); }

// u in R <-> v in [lo, hi].
// A unit step of a linear weight coordinate: a tenth of the weight's range.
constexpr double kLinearStep = 0.1;

double to_range(double u, double lo, double hi, bool linear) {
  if (linear) return lo + (hi - lo) * kLinearStep * u;
  return lo + (hi - lo) * logistic(u);
}
double from_range(double v, double lo, double hi, bool linear) {
  if (linear) return (v - lo) / ((hi - lo) * kLinearStep);
  double r = hi > lo ? (v - lo) / (hi - lo) : 0.5;
  r = std::clamp(r, 1e-6, 1.0 - 1e-6);
  return std::log(r / (1.0 - r));
}

// The search coordinates of a model: weights on the logistic or a linear scale, states as steps of
// their scale from the starting states.
class Coordinates {
 public:
  Coordinates(const EtsModel& start, double scale, bool linear)
      : start_(start), scale_(scale), seasons_(free_seasons(start.form)), linear_(linear) {}

  static int free_seasons(const EtsModelForm& s) {
    return s.has_season() && s.period <= kOptimisedSeason ? s.period - 1 : 0;
  }

  std::vector<double> initial() const {
    const EtsModelForm& s = start_.form;
    std::vector<double> u;
    u.push_back(from_range(start_.alpha, kLower, kUpper, linear_));
    if (s.has_trend()) u.push_back(from_range(start_.beta, kLower, kUpper, linear_));
    if (s.has_season()) u.push_back(from_range(start_.gamma, kLower, kUpper, linear_));
    if (s.trend == EtsTrend::kDamped)
      u.push_back(from_range(start_.phi, kPhiLow, kPhiHigh, linear_));
    u.push_back(0.0);                     // level
    if (s.has_trend()) u.push_back(0.0);  // trend
    for (int j = 0; j < seasons_; ++j) u.push_back(0.0);
    return u;
  }

  EtsModel model(const std::vector<double>& u) const {
    EtsModel m = start_;
    set(u, &m);
    return m;
  }

  // The model at u written over *out, which holds a model of the same form: a search reuses one
  // and allocates nothing per point.
  void set(const std::vector<double>& u, EtsModel* out) const {
    const EtsModelForm& s = start_.form;
    EtsModel& m = *out;
    size_t i = 0;
    m.alpha = to_range(u[i++], kLower, kUpper, linear_);
    if (s.has_trend()) m.beta = to_range(u[i++], kLower, kUpper, linear_);
    if (s.has_season()) m.gamma = to_range(u[i++], kLower, kUpper, linear_);
    if (s.trend == EtsTrend::kDamped) m.phi = to_range(u[i++], kPhiLow, kPhiHigh, linear_);
    m.level = start_.level + scale_ * u[i++];
    if (s.has_trend()) m.trend = start_.trend + 0.1 * scale_ * u[i++];
    if (seasons_ > 0) {
      const bool mult = s.season == EtsSeason::kMultiplicative;
      const double step = mult ? 0.05 : 0.3 * scale_;
      double sum = 0.0;
      for (int j = 0; j < seasons_; ++j) {
        m.season[j] = start_.season[j] + step * u[i++];
        sum += m.season[j];
      }
      // Normalised: additive states sum to 0, multiplicative ones to m.
      m.season[seasons_] = (mult ? s.period : 0.0) - sum;
    }
  }

 private:
  EtsModel start_;
  double scale_;
  int seasons_;
  bool linear_;
};

double spread(const double* y, int n) {
  double mean = 0.0;
  for (int t = 0; t < n; ++t) mean += y[t];
  mean /= n;
  double ss = 0.0;
  for (int t = 0; t < n; ++t) ss += (y[t] - mean) * (y[t] - mean);
  const double sd = std::sqrt(ss / n);
  return sd > 0.0 ? sd : std::max(std::fabs(mean), 1.0) * 1e-3;
}

// Each weight has its own coordinate, so that a small beta stays small while alpha moves; the
// joint limits beta <= alpha and gamma <= 1 - alpha reject a point.
bool admissible(const EtsModel& m) {
  if (!(m.alpha >= kLower && m.alpha <= kUpper)) return false;
  if (m.form.has_trend() && !(m.beta >= kLower && m.beta <= kUpper)) return false;
  if (m.form.has_season() && !(m.gamma >= kLower && m.gamma <= kUpper)) return false;
  if (m.form.trend == EtsTrend::kDamped && !(m.phi >= kPhiLow && m.phi <= kPhiHigh)) return false;
  if (m.form.has_trend() && m.beta > m.alpha) return false;
  if (m.form.has_season() && m.gamma > 1.0 - m.alpha) return false;
  return true;
}

}  // namespace

bool ets_estimate(const EtsModelForm& form, const double* y, int n, EtsFitResult* fit,
                  bool linear_weights) {
  const int k = ets_parameter_count(form);
  if (n < k + 1) return false;
  if (form.has_season() && (form.period < 2 || n < 2 * form.period)) return false;
  if (form.multiplicative()) {
    for (int t = 0; t < n; ++t) {
      if (!(y[t] > 0.0)) return false;
    }
  }
  EtsModel start;
  start.form = form;
  if (!ets_initial_states(form, y, n, &start)) return false;
  const int m = form.has_season() ? form.period : 1;
  start.alpha = kLower + 0.2 * (kUpper - kLower) / m;
  start.beta = kLower + 0.1 * (start.alpha - kLower);
  start.gamma = kLower + 0.01 * (1.0 - start.alpha - kLower);
  start.phi = kPhiLow + 0.99 * (kPhiHigh - kPhiLow);

  const Coordinates coords(start, spread(y, n), linear_weights);
  EtsRun scratch;
  EtsModel model = start;
  auto objective = [&](const std::vector<double>& u) {
    coords.set(u, &model);
    if (!admissible(model) || !ets_run(model, y, n, false, &scratch)) return HUGE_VAL;
    return ets_minus_two_loglik(form, scratch);
  };
  std::vector<double> u = coords.initial();
  const int dims = static_cast<int>(u.size());
  // Measured on R's datasets: a larger budget fits a little better in-sample but forecasts no
  // better and costs twice the time.
  const int evaluations = std::clamp(100 * dims, 300, 2000);
  double best = nelder_mead(objective, &u, 1.0, 1e-8, evaluations);
  if (!std::isfinite(best)) return false;
  // A fresh, smaller simplex frees a search stalled on a ridge.
  std::vector<double> again = u;
  if (nelder_mead(objective, &again, 0.3, 1e-10, evaluations) < best) u = again;

  fit->model = coords.model(u);
  if (!ets_run(fit->model, y, n, false, &fit->run)) return false;
  fit->minus_two_loglik = ets_minus_two_loglik(form, fit->run);
  fit->aic = fit->minus_two_loglik + 2.0 * k;
  fit->aicc = n - k - 1 > 0 ? fit->aic + 2.0 * k * (k + 1.0) / (n - k - 1.0) : HUGE_VAL;
  return std::isfinite(fit->aic);
}

std::vector<EtsModelForm> ets_candidates(int m, bool positive) {
  std::vector<EtsModelForm> out;
  const EtsTrend trends[] = {EtsTrend::kNone, EtsTrend::kAdditive, EtsTrend::kDamped};
  const EtsSeason seasons[] = {EtsSeason::kNone, EtsSeason::kAdditive, EtsSeason::kMultiplicative};
  for (bool mult_error : {false, true}) {
    if (mult_error && !positive) continue;
    for (EtsTrend trend : trends) {
      for (EtsSeason season : seasons) {
        if (season != EtsSeason::kNone && m < 2) continue;
        if (season == EtsSeason::kMultiplicative && (!mult_error || !positive)) continue;
        EtsModelForm s;
        s.multiplicative_error = mult_error;
        s.trend = trend;
        s.season = season;
        s.period = season == EtsSeason::kNone ? 1 : m;
        out.push_back(s);
      }
    }
  }
  return out;
}

bool ets_choose(const std::vector<EtsModelForm>& candidates, const double* y, int n,
                EtsFitResult* best) {
  bool found = false;
  for (const EtsModelForm& form : candidates) {
    EtsFitResult fit;
    if (!ets_estimate(form, y, n, &fit)) continue;
    if (!found || fit.aicc < best->aicc) {
      *best = std::move(fit);
      found = true;
    }
  }
  return found;
}

}  // namespace orva
