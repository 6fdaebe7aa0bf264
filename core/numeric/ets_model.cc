#include "core/numeric/ets_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/numeric/seasonal_adjustment.h"

namespace orva {
namespace {

// Not M_PI: strict C++ on MinGW does not define it.
constexpr double kPi = 3.14159265358979323846;

// The states of a model during a run or a forecast.
struct State {
  double level;
  double trend;
  std::vector<double> season;  // ring by position in the season
  int pos;                     // position of the next observation
};

struct Weights {
  double alpha, beta, gamma, phi;
  bool trend, damped;
  EtsSeason season;
  int m;
};

Weights weights_of(const EtsModel& model) {
  const EtsModelForm& s = model.form;
  return {model.alpha,
          s.has_trend() ? model.beta : 0.0,
          s.has_season() ? model.gamma : 0.0,
          s.trend == EtsTrend::kDamped ? model.phi : 1.0,
          s.has_trend(),
          s.trend == EtsTrend::kDamped,
          s.season,
          s.has_season() ? s.period : 1};
}

// The one-step mean of the state.
inline double mean_of(const Weights& w, const State& x) {
  const double d = w.trend ? w.phi * x.trend : 0.0;
  switch (w.season) {
    case EtsSeason::kNone:
      return x.level + d;
    case EtsSeason::kAdditive:
      return x.level + d + x.season[x.pos];
    case EtsSeason::kMultiplicative:
      return (x.level + d) * x.season[x.pos];
  }
  return 0.0;
}

// Moves the state past one observation with error e = y - mu (additive scale).
inline void advance(const Weights& w, double e, State* x) {
  const double d = w.trend ? w.phi * x->trend : 0.0;
  const double r = x->level + d;
  if (w.season == EtsSeason::kMultiplicative) {
    double& s = x->season[x->pos];
    const double q = s;
    x->level = r + w.alpha * e / q;
    if (w.trend) x->trend = d + w.beta * e / q;
    s += w.gamma * e / r;
  } else {
    x->level = r + w.alpha * e;
    if (w.trend) x->trend = d + w.beta * e;
    if (w.season == EtsSeason::kAdditive) x->season[x->pos] += w.gamma * e;
  }
  if (++x->pos == w.m) x->pos = 0;
}

// Deterministic normal numbers (the same on every platform): a 64-bit linear congruential
// generator and Marsaglia's polar method, which needs no sine or cosine.
class Normal {
 public:
  explicit Normal(std::uint64_t seed) : state_(seed) {}
  double next() {
    if (has_spare_) {
      has_spare_ = false;
      return spare_;
    }
    double u, v, s;
    do {
      u = 2.0 * uniform() - 1.0;
      v = 2.0 * uniform() - 1.0;
      s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    spare_ = v * f;
    has_spare_ = true;
    return u * f;
  }

 private:
  double uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  std::uint64_t state_;
  double spare_ = 0.0;
  bool has_spare_ = false;
};

constexpr std::uint64_t kSimulationSeed = 20261218;
constexpr long long kSimulationSteps = 4000000;  // paths x horizon
constexpr int kMostPaths = 5000;
constexpr int kFewestPaths = 500;

void simulate_variance(const EtsModel& model, const EtsRun& run, double sigma2, int horizon,
                       const double* mean, double* variance, bool rough) {
  const Weights w = weights_of(model);
  const int paths = static_cast<int>(
      std::clamp<long long>(kSimulationSteps / std::max(1, horizon), kFewestPaths, kMostPaths) /
      (rough ? 5 : 1));
  const double sigma = std::sqrt(sigma2);
  std::vector<double> sum(horizon, 0.0), sum_sq(horizon, 0.0);
  Normal normal(kSimulationSeed);
  State start{run.level, run.trend, run.season, run.next};
  for (int p = 0; p < paths; ++p) {
    State x = start;
    for (int h = 0; h < horizon; ++h) {
      const double mu = mean_of(w, x);
      const double z = sigma * normal.next();
      const double e = model.form.multiplicative_error ? mu * z : z;
      const double y = mu + e;
      // Deviations from the point forecast keep the sums well conditioned.
      const double dev = y - mean[h];
      sum[h] += dev;
      sum_sq[h] += dev * dev;
      advance(w, e, &x);
    }
  }
  for (int h = 0; h < horizon; ++h) {
    const double m = sum[h] / paths;
    variance[h] = std::max(0.0, (sum_sq[h] - paths * m * m) / (paths - 1));
  }
}

}  // namespace

int EtsModelForm::weights() const {
  return 1 + (has_trend() ? 1 : 0) + (has_season() ? 1 : 0) + (trend == EtsTrend::kDamped ? 1 : 0);
}

int EtsModelForm::initial_states() const {
  return 1 + (has_trend() ? 1 : 0) + (has_season() ? period - 1 : 0);
}

std::string EtsModelForm::name() const {
  static const char* const kTrend[] = {"N", "A", "Ad"};
  static const char* const kSeason[] = {"N", "A", "M"};
  return std::string("ETS(") + (multiplicative_error ? "M" : "A") + "," +
         kTrend[static_cast<int>(trend)] + "," + kSeason[static_cast<int>(season)] + ")";
}

namespace {

// Sum of log x over positive x without a logarithm for each: the values are multiplied
// together and the product's binary exponent taken out whenever it leaves [2^-500, 2^500], so
// that it can neither overflow nor underflow; one logarithm at the end. Values outside
// [2^-400, 2^400] (which could push the product out of range in one step) take their own.
class LogSum {
 public:
  void add(double x) {
    if (x > kSmall && x < kLarge) {
      product_ *= x;
      if (product_ > kHigh || product_ < kLow) {
        int e = 0;
        product_ = std::frexp(product_, &e);
        exponent_ += e;
      }
    } else {
      direct_ += std::log(x);
    }
  }
  double value() const { return direct_ + std::log(product_) + exponent_ * kLn2; }

 private:
  static constexpr double kLn2 = 0.69314718055994530942;
  static constexpr double kSmall = 0x1p-400, kLarge = 0x1p400;
  static constexpr double kLow = 0x1p-500, kHigh = 0x1p500;
  double product_ = 1.0;
  double direct_ = 0.0;
  long long exponent_ = 0;
};

// The run with the form fixed at compile time: the filter is the inner loop of every fit, and
// its cost is the chain from one level to the next, so each step is written to keep that chain
// short. With r = l + d and v the observation without its season (y - s, or u = y / s for a
// multiplicative season), the level moves to r + alpha (v - r), computed as
// (1 - alpha) l + ((1 - alpha) d + alpha v) so that only one product and one sum depend on the
// last level, and the trend to d + beta (v - r) as (1 - beta) phi b + beta (v - l). For an
// additive season the error is e = v - r; for a multiplicative one g = u - r (= e / s, the
// level-scale error, on which the level and trend move) gives the relative error
// e / mu = g / r and s_t = s (1 + gamma e / mu) (= s + gamma e / r). The seasonal divisions
// depend on states from a season ago only, so they leave the chain. The states live in run's
// buffers, so a scratch run reused across evaluations allocates nothing.
template <EtsSeason S, bool kTrend, bool kRelative>
bool run_form(const EtsModel& model, const double* y, int n, bool keep_fitted, EtsRun* run) {
  constexpr bool kPositive = kRelative || S == EtsSeason::kMultiplicative;
  const double alpha = model.alpha;
  const double keep = 1.0 - alpha;  // the level's own share of the next level
  const double beta = kTrend ? model.beta : 0.0;
  const double gamma = S != EtsSeason::kNone ? model.gamma : 0.0;
  const double phi = kTrend && model.form.trend == EtsTrend::kDamped ? model.phi : 1.0;
  const double trend_keep = (1.0 - beta) * phi;  // the same for the trend
  const int m = S != EtsSeason::kNone ? model.form.period : 1;
  std::vector<double>& season = run->season;
  if (S != EtsSeason::kNone) {
    season.assign(model.season.begin(), model.season.end());
  } else {
    season.assign(1, 0.0);
  }
  double level = model.level;
  double trend = kTrend ? model.trend : 0.0;
  int pos = 0;
  if (keep_fitted) run->fitted.resize(n);
  double sse = 0.0;
  LogSum sum_log;
  for (int t = 0; t < n; ++t) {
    const double d = kTrend ? phi * trend : 0.0;
    const double r = level + d;
    double& s = season[pos];
    double mu;
    if (S == EtsSeason::kMultiplicative) {
      mu = r * s;
      if (!(mu > 0.0 && level > 0.0 && s > 0.0)) return false;
      const double u = y[t] / s;
      const double g = u - r;
      const double rel = g / r;
      if (kRelative) {
        sse += rel * rel;
      } else {
        const double e = y[t] - mu;
        sse += e * e;
      }
      const double next = keep * level + (keep * d + alpha * u);
      if (kTrend) trend = trend_keep * trend + beta * (u - level);
      level = next;
      s *= 1.0 + gamma * rel;
    } else {
      const double v = S == EtsSeason::kAdditive ? y[t] - s : y[t];
      mu = S == EtsSeason::kAdditive ? r + s : r;
      if (kPositive && !(mu > 0.0 && level > 0.0)) return false;
      const double e = v - r;
      if (kRelative) {
        const double rel = e / mu;
        sse += rel * rel;
      } else {
        sse += e * e;
      }
      const double next = keep * level + (keep * d + alpha * v);
      if (kTrend) trend = trend_keep * trend + beta * (v - level);
      level = next;
      if (S == EtsSeason::kAdditive) s += gamma * e;
    }
    if (kRelative) sum_log.add(mu);
    if (keep_fitted) run->fitted[t] = mu;
    if (++pos == m) pos = 0;
  }
  if (!std::isfinite(sse) || !std::isfinite(level) || !std::isfinite(trend)) return false;
  for (double v : season) {
    if (!std::isfinite(v)) return false;
  }
  run->level = level;
  run->trend = trend;
  run->next = pos;
  run->sse = sse;
  run->sum_log_mu = kRelative ? sum_log.value() : 0.0;
  run->n = n;
  return true;
}

template <EtsSeason S>
bool run_season(const EtsModel& model, const double* y, int n, bool keep_fitted, EtsRun* run) {
  const bool trend = model.form.has_trend();
  if (model.form.multiplicative_error) {
    return trend ? run_form<S, true, true>(model, y, n, keep_fitted, run)
                 : run_form<S, false, true>(model, y, n, keep_fitted, run);
  }
  return trend ? run_form<S, true, false>(model, y, n, keep_fitted, run)
               : run_form<S, false, false>(model, y, n, keep_fitted, run);
}

}  // namespace

bool ets_run(const EtsModel& model, const double* y, int n, bool keep_fitted, EtsRun* run) {
  switch (model.form.season) {
    case EtsSeason::kNone:
      return run_season<EtsSeason::kNone>(model, y, n, keep_fitted, run);
    case EtsSeason::kAdditive:
      return run_season<EtsSeason::kAdditive>(model, y, n, keep_fitted, run);
    case EtsSeason::kMultiplicative:
      return run_season<EtsSeason::kMultiplicative>(model, y, n, keep_fitted, run);
  }
  return false;
}

double ets_minus_two_loglik(const EtsModelForm& form, const EtsRun& run) {
  const double n = run.n;
  if (!(run.sse >= 0.0) || n <= 0) return HUGE_VAL;
  // An exact fit (a constant series) keeps a finite likelihood, the same for every form.
  double v = n * std::log(2.0 * kPi * std::max(run.sse, 1e-300) / n) + n;
  if (form.multiplicative_error) v += 2.0 * run.sum_log_mu;
  return v;
}

int ets_parameter_count(const EtsModelForm& form) {
  return form.weights() + form.initial_states() + 1;
}

double ets_sigma2(const EtsModelForm& form, const EtsRun& run) {
  return run.sse / std::max(1, run.n - form.weights() - form.initial_states());
}

void ets_forecast(const EtsModel& model, const EtsRun& run, double sigma2, int horizon,
                  double* mean, double* variance, bool rough) {
  const Weights w = weights_of(model);
  // Means: the recursions with zero errors.
  State x{run.level, run.trend, run.season, run.next};
  for (int h = 0; h < horizon; ++h) {
    mean[h] = mean_of(w, x);
    advance(w, 0.0, &x);
  }
  if (w.season == EtsSeason::kMultiplicative) {
    simulate_variance(model, run, sigma2, horizon, mean, variance, rough);
    return;
  }
  // c_j = alpha + beta (phi + ... + phi^j) + gamma [j a multiple of m].
  std::vector<double> c2(horizon, 0.0);  // c2[j] = c_j^2, j >= 1
  double phi_sum = 0.0, phi_pow = 1.0;
  for (int j = 1; j < horizon; ++j) {
    phi_pow *= w.phi;
    phi_sum += phi_pow;
    double c = w.alpha;
    if (w.trend) c += w.beta * phi_sum;
    if (w.season != EtsSeason::kNone && j % w.m == 0) c += w.gamma;
    c2[j] = c * c;
  }
  if (!model.form.multiplicative_error) {
    double acc = 0.0;
    for (int h = 0; h < horizon; ++h) {
      if (h > 0) acc += c2[h];
      variance[h] = sigma2 * (1.0 + acc);
    }
    return;
  }
  // Class 2: theta_1 = mu_1^2, theta_h = mu_h^2 + sigma2 sum_{j<h} c_j^2 theta_(h-j);
  // v_h = (1 + sigma2) theta_h - mu_h^2.
  std::vector<double> theta(horizon, 0.0);
  for (int h = 0; h < horizon; ++h) {
    double s = 0.0;
    for (int j = 1; j <= h; ++j) s += c2[j] * theta[h - j];
    theta[h] = mean[h] * mean[h] + sigma2 * s;
    variance[h] = std::max(0.0, (1.0 + sigma2) * theta[h] - mean[h] * mean[h]);
  }
}

bool ets_initial_states(const EtsModelForm& form, const double* y, int n, EtsModel* model) {
  std::vector<double> adjusted(y, y + n);
  const bool mult_season = form.season == EtsSeason::kMultiplicative;
  if (form.has_season()) {
    const int m = form.period;
    const int span = std::min(n, 10 * m);
    std::vector<double> idx;
    if (!seasonal_indices(y, span, m, mult_season, &idx)) return false;
    model->season = idx;
    for (int t = 0; t < n; ++t) {
      adjusted[t] = mult_season ? y[t] / idx[t % m] : y[t] - idx[t % m];
    }
  } else {
    model->season.clear();
  }
  const int k = std::min(n, std::max(10, form.has_season() ? 2 * form.period : 0));
  if (form.has_trend() && k >= 2) {
    double tbar = 0.5 * (k + 1), ybar = 0.0;
    for (int t = 0; t < k; ++t) ybar += adjusted[t];
    ybar /= k;
    double sty = 0.0, stt = 0.0;
    for (int t = 0; t < k; ++t) {
      sty += (t + 1 - tbar) * (adjusted[t] - ybar);
      stt += (t + 1 - tbar) * (t + 1 - tbar);
    }
    model->trend = sty / stt;
    model->level = ybar - model->trend * tbar;  // the line at time 0
  } else {
    double sum = 0.0;
    for (int t = 0; t < k; ++t) sum += adjusted[t];
    model->level = sum / k;
    model->trend = 0.0;
  }
  if (form.multiplicative() && !(model->level > 0.0)) model->level = std::max(adjusted[0], 1e-8);
  return true;
}

}  // namespace orva
