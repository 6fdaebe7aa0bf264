#include "core/numeric/arima_search.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <utility>

#include "core/numeric/seasonal_tests.h"

namespace orva {
namespace {

constexpr double kMinRootModulus = 1.01;
constexpr int kMaxIterations = 100;
constexpr double kRelativeTolerance = 1e-8;
constexpr double kGradientStep = 1e-6;
constexpr double kStartBound = 2.5;  // tanh(2.5) = 0.987
// Series up to this length with seasons up to 12 are searched by the exact likelihood.
constexpr int kExactSearchLength = 150;
constexpr int kExactSearchPeriod = 12;
// Bound of an exact fit's optimisation, in points times squared state dimension over all its
// evaluations; a long series starts near the optimum from its conditional fit.
constexpr double kExactWork = 2e7;
// Orders of the conditional search refitted exactly at most, until one is admissible.
constexpr size_t kMaxRefits = 3;

using Objective = std::function<double(const std::vector<double>&)>;

// Forward differences: half the evaluations of central ones, and the step is small enough for
// the accuracy the criterion is minimised to.
void gradient(const Objective& f, const std::vector<double>& x, double fx, std::vector<double>* g) {
  std::vector<double> z = x;
  for (size_t i = 0; i < x.size(); ++i) {
    z[i] = x[i] + kGradientStep;
    double v = f(z);
    if (std::isfinite(v)) {
      (*g)[i] = (v - fx) / kGradientStep;
    } else {
      z[i] = x[i] - kGradientStep;
      v = f(z);
      (*g)[i] = std::isfinite(v) ? (fx - v) / kGradientStep : 0.0;
    }
    z[i] = x[i];
  }
}

// Quasi-Newton (BFGS) minimisation with a backtracking line search, from *x; stops early once
// about max_evaluations evaluations are spent.
double minimize_bfgs(const Objective& objective, std::vector<double>* x_io, int max_evaluations) {
  int evaluations = 0;
  Objective f = [&](const std::vector<double>& v) {
    ++evaluations;
    return objective(v);
  };
  std::vector<double>& x = *x_io;
  const int k = static_cast<int>(x.size());
  double fx = f(x);
  if (k == 0 || !std::isfinite(fx)) return fx;
  std::vector<double> g(k), gn(k), d(k), xn(k), s(k), yv(k), By(k);
  std::vector<double> B(static_cast<size_t>(k) * k, 0.0);
  auto reset = [&]() {
    std::fill(B.begin(), B.end(), 0.0);
    for (int i = 0; i < k; ++i) B[i * k + i] = 1.0;
  };
  reset();
  bool fresh = true;
  gradient(f, x, fx, &g);
  for (int iter = 0; iter < kMaxIterations && evaluations < max_evaluations; ++iter) {
    double slope = 0.0;
    for (int i = 0; i < k; ++i) {
      d[i] = 0.0;
      for (int j = 0; j < k; ++j) d[i] -= B[i * k + j] * g[j];
      slope += g[i] * d[i];
    }
    if (!(slope < 0.0)) {
      if (fresh) break;
      reset();
      fresh = true;
      --iter;
      continue;
    }
    double step = 1.0, fn = HUGE_VAL;
    bool accepted = false;
    while (step > 1e-10) {
      for (int i = 0; i < k; ++i) xn[i] = x[i] + step * d[i];
      fn = f(xn);
      if (std::isfinite(fn) && fn <= fx + 1e-4 * step * slope) {
        accepted = true;
        break;
      }
      step *= 0.2;
    }
    if (!accepted) {
      if (fresh) break;
      reset();
      fresh = true;
      continue;
    }
    gradient(f, xn, fn, &gn);
    double sy = 0.0;
    for (int i = 0; i < k; ++i) {
      s[i] = xn[i] - x[i];
      yv[i] = gn[i] - g[i];
      sy += s[i] * yv[i];
    }
    if (sy > 1e-12) {
      double yBy = 0.0;
      for (int i = 0; i < k; ++i) {
        By[i] = 0.0;
        for (int j = 0; j < k; ++j) By[i] += B[i * k + j] * yv[j];
        yBy += yv[i] * By[i];
      }
      for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
          B[i * k + j] += ((sy + yBy) * s[i] * s[j] / sy - By[i] * s[j] - s[i] * By[j]) / sy;
        }
      }
      fresh = false;
    }
    // Relative to the value, or absolute near zero (the criteria are logs of variances, often
    // near zero, where a relative test alone runs to the iteration limit).
    const bool converged = std::fabs(fx - fn) <= kRelativeTolerance * (std::fabs(fx) + 1.0);
    x = xn;
    fx = fn;
    g = gn;
    if (converged) break;
  }
  return fx;
}

// Partial autocorrelations tanh(u) to the coefficients of a stationary AR polynomial.
std::vector<double> to_coefficients(const double* u, int k) {
  std::vector<double> phi(k), work(k);
  for (int i = 0; i < k; ++i) phi[i] = work[i] = std::tanh(u[i]);
  for (int j = 1; j < k; ++j) {
    const double a = phi[j];
    for (int i = 0; i < j; ++i) work[i] -= a * phi[j - i - 1];
    for (int i = 0; i < j; ++i) phi[i] = work[i];
  }
  return phi;
}

ArimaCoefficients coefficients_of(const ArimaOrder& o, const std::vector<double>& u) {
  ArimaCoefficients c;
  const double* at = u.data();
  c.ar = to_coefficients(at, o.p);
  at += o.p;
  c.ma = to_coefficients(at, o.q);
  for (double& v : c.ma) v = -v;
  at += o.q;
  c.sar = to_coefficients(at, o.P);
  at += o.P;
  c.sma = to_coefficients(at, o.Q);
  for (double& v : c.sma) v = -v;
  return c;
}

int state_dimension(const ArimaOrder& o) { return std::max(o.p + o.m * o.P, o.q + o.m * o.Q + 1); }

double aicc_of(double loglik, int k, int N) {
  if (N - k - 1 <= 0 || !std::isfinite(loglik)) return HUGE_VAL;
  return -2.0 * loglik + 2.0 * k + 2.0 * k * (k + 1.0) / (N - k - 1.0);
}

struct Search {
  Search(const std::vector<double>& series, const ArimaOrder& differences,
         const ArimaSearchLimits& bounds, bool by_likelihood)
      : w(series), base(differences), limits(bounds), exact(by_likelihood) {}
  const std::vector<double>& w;
  ArimaOrder base;  // d, D, m
  const ArimaSearchLimits& limits;
  bool exact;
  double work = 0.0;
  int models = 0;
  std::map<std::tuple<int, int, int, int, bool>, double> tried;
  ArimaFit best;

  bool budget_left() const { return models < limits.max_models && work < limits.max_work; }

  // Fits (p, q, P, Q, constant) once; true when it became the best model.
  bool consider(int p, int q, int P, int Q, bool constant) {
    auto key = std::make_tuple(p, q, P, Q, constant);
    if (tried.count(key) || !budget_left()) return false;
    ArimaOrder o = base;
    o.p = p;
    o.q = q;
    o.P = P;
    o.Q = Q;
    o.constant = constant;
    ArimaFit fit;
    const int N = static_cast<int>(w.size());
    // Too many coefficients for the data, or no residuals left to the conditional criterion.
    const bool fits = N - (p + o.m * P) > o.coefficients() + 2;
    double aicc = HUGE_VAL;
    // The conditional search starts each candidate from the best model (it saves most of the
    // evaluations on long series); the exact one, on short series, from zero as the
    // conditional fit then finds the likelihood's optimum more often.
    const ArimaFit* start = !exact && std::isfinite(best.aicc) ? &best : nullptr;
    if (fits && fit_arima_order(w, o, exact, &fit, start)) {
      aicc = fit.aicc;
    }
    const double r = state_dimension(o);
    work += static_cast<double>(N) * (exact ? r * r : r) * 30.0 * (o.coefficients() + 1);
    ++models;
    tried[key] = aicc;
    if (aicc < best.aicc) {
      best = fit;
      return true;
    }
    return false;
  }
};

}  // namespace

bool fit_arima_order(const std::vector<double>& w, const ArimaOrder& order, bool exact,
                     ArimaFit* fit, const ArimaFit* start) {
  const int N = static_cast<int>(w.size());
  const int k = order.p + order.q + order.P + order.Q;
  std::vector<double> u(k, 0.0);
  if (start && static_cast<int>(start->free.size()) ==
                   start->order.p + start->order.q + start->order.P + start->order.Q) {
    const int from[4] = {start->order.p, start->order.q, start->order.P, start->order.Q};
    const int to[4] = {order.p, order.q, order.P, order.Q};
    int at_from = 0, at_to = 0;
    for (int f = 0; f < 4; ++f) {
      for (int i = 0; i < std::min(from[f], to[f]); ++i) u[at_to + i] = start->free[at_from + i];
      at_from += from[f];
      at_to += to[f];
    }
  }
  const int m = order.m;
  auto css_of = [&](const ArimaCoefficients& c, double* mean, int* count) {
    return conditional_sum_of_squares(expand_ar(c.ar, c.sar, m), expand_ma(c.ma, c.sma, m), w,
                                      order.constant, mean, count);
  };
  auto css = [&](const std::vector<double>& v) {
    double mean = 0.0;
    int count = 0;
    const double ssq = css_of(coefficients_of(order, v), &mean, &count);
    if (count <= 0 || !(ssq > 0.0)) return HUGE_VAL;
    return 0.5 * std::log(ssq / count);
  };
  auto likelihood = [&](const std::vector<double>& v) {
    const ArimaCoefficients c = coefficients_of(order, v);
    ArmaFilterResult f;
    if (!arma_filter(expand_ar(c.ar, c.sar, m), expand_ma(c.ma, c.sma, m), w, order.constant, 0.0,
                     false, &f) ||
        !(f.ssq > 0.0)) {
      return HUGE_VAL;
    }
    return 0.5 * std::log(f.ssq / N) + 0.5 * f.sumlog / N;
  };
  double value = minimize_bfgs(css, &u, kMaxIterations * (k + 4));
  if (!std::isfinite(value)) return false;
  ArimaCoefficients c = coefficients_of(order, u);
  double loglik = 0.0, sigma2 = 0.0;
  // The evaluations of the exact likelihood the work bound affords: a filter pass costs about
  // N r^2, the stationary covariance about 10 r^3. Below one gradient's worth the conditional
  // fit is kept (on such long series or large seasons it is close to the exact one).
  const double r = state_dimension(order);
  const double affordable = kExactWork / (static_cast<double>(N) * r * r + 10.0 * r * r * r);
  if (exact && affordable < k + 1) exact = false;
  if (exact) {
    // The conditional fit often puts a moving-average root on the unit circle, where the
    // partial autocorrelation saturates and the gradient vanishes: start inside.
    for (double& v : u) v = std::max(-kStartBound, std::min(v, kStartBound));
    value = minimize_bfgs(likelihood, &u, static_cast<int>(std::min(1e4, affordable)));
    if (!std::isfinite(value)) return false;
    c = coefficients_of(order, u);
    ArmaFilterResult f;
    if (!arma_filter(expand_ar(c.ar, c.sar, m), expand_ma(c.ma, c.sma, m), w, order.constant, 0.0,
                     false, &f)) {
      return false;
    }
    c.mean = f.mean;
    sigma2 = f.ssq / N;
    loglik = -0.5 * (N * std::log(2.0 * M_PI * sigma2) + f.sumlog + N);
  } else {
    int count = 0;
    double mean = 0.0;
    const double ssq = css_of(c, &mean, &count);
    c.mean = mean;
    sigma2 = ssq / count;
    loglik = -0.5 * N * (std::log(2.0 * M_PI * sigma2) + 1.0);
  }
  if (!order.constant) c.mean = 0.0;
  fit->order = order;
  fit->coef = c;
  fit->loglik = loglik;
  fit->sigma2 = sigma2;
  fit->exact = exact;
  fit->free = u;
  fit->aicc = aicc_of(loglik, order.coefficients() + 1, N);
  if (smallest_root_modulus(c, m) < kMinRootModulus) fit->aicc = HUGE_VAL;
  return std::isfinite(loglik);
}

bool auto_arima(const double* y, int n, int m, const ArimaSearchLimits& limits, ArimaFit* best) {
  if (m < 1) m = 1;
  int D = 0;
  if (m > 1) {
    D = limits.D >= 0 ? limits.D : std::min(limits.max_D, seasonal_differences(y, n, m));
  }
  std::vector<double> seasonal = apply_differencing(y, n, 0, D, m);
  if (seasonal.size() < 3) {
    D = 0;
    seasonal.assign(y, y + n);
  }
  int d = limits.d >= 0
              ? limits.d
              : first_differences(seasonal.data(), static_cast<int>(seasonal.size()), limits.max_d);
  std::vector<double> w = apply_differencing(y, n, d, D, m);
  while (w.size() < 3 && d > 0) w = apply_differencing(y, n, --d, D, m);
  if (w.size() < 3) return false;

  ArimaOrder base;
  base.d = d;
  base.D = D;
  base.m = m;
  const bool seasonal_arma = m > 1 && m <= limits.max_seasonal_arma_period;
  ArimaSearchLimits lim = limits;
  lim.max_p = std::min(lim.max_p, n / 3);
  lim.max_q = std::min(lim.max_q, n / 3);
  lim.max_P = seasonal_arma ? std::min(lim.max_P, n / 3 / m) : 0;
  lim.max_Q = seasonal_arma ? std::min(lim.max_Q, n / 3 / m) : 0;
  const bool exact = static_cast<int>(w.size()) <= kExactSearchLength && m <= kExactSearchPeriod;
  const bool allow_constant = d + D < 2;

  // A constant differenced series: its mean (or nothing) is the whole model.
  bool constant_series = true;
  for (double v : w) constant_series = constant_series && v == w[0];
  if (constant_series) {
    best->order = base;
    best->order.constant = allow_constant && w[0] != 0.0;
    best->coef = ArimaCoefficients();
    best->coef.mean = best->order.constant ? w[0] : 0.0;
    best->sigma2 = 0.0;
    best->loglik = 0.0;
    best->aicc = HUGE_VAL;
    best->exact = true;
    return true;
  }

  Search s(w, base, lim, exact);
  auto clamp = [](int v, int hi) { return std::max(0, std::min(v, hi)); };
  int p = clamp(2, lim.max_p), q = clamp(2, lim.max_q);
  int P = clamp(1, lim.max_P), Q = clamp(1, lim.max_Q);
  s.consider(p, q, P, Q, allow_constant);
  s.consider(0, 0, 0, 0, allow_constant);
  s.consider(clamp(1, lim.max_p), 0, clamp(1, lim.max_P), 0, allow_constant);
  s.consider(0, clamp(1, lim.max_q), 0, clamp(1, lim.max_Q), allow_constant);
  if (allow_constant) s.consider(0, 0, 0, 0, false);

  // Stepwise moves from the best model: restart from the first neighbour that improves.
  bool moved = std::isfinite(s.best.aicc);
  while (moved && s.budget_left()) {
    moved = false;
    const ArimaOrder& b = s.best.order;
    const int bp = b.p, bq = b.q, bP = b.P, bQ = b.Q;
    const bool bc = b.constant;
    const int moves[][4] = {
        {0, 0, -1, 0},  {0, 0, 0, -1}, {0, 0, 1, 0},  {0, 0, 0, 1},  {0, 0, -1, -1}, {0, 0, -1, 1},
        {0, 0, 1, -1},  {0, 0, 1, 1},  {-1, 0, 0, 0}, {0, -1, 0, 0}, {1, 0, 0, 0},   {0, 1, 0, 0},
        {-1, -1, 0, 0}, {-1, 1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0},
    };
    for (const auto& mv : moves) {
      const int np = bp + mv[0], nq = bq + mv[1], nP = bP + mv[2], nQ = bQ + mv[3];
      if (np < 0 || nq < 0 || nP < 0 || nQ < 0 || np > lim.max_p || nq > lim.max_q ||
          nP > lim.max_P || nQ > lim.max_Q) {
        continue;
      }
      if (s.consider(np, nq, nP, nQ, bc)) {
        moved = true;
        break;
      }
    }
    if (!moved && allow_constant && s.consider(bp, bq, bP, bQ, !bc)) moved = true;
  }

  if (!std::isfinite(s.best.aicc)) {
    // Every candidate was rejected: the plain differenced model with its constant.
    ArimaOrder o = base;
    o.constant = allow_constant;
    if (!fit_arima_order(w, o, exact, &s.best)) return false;
  } else if (!exact) {
    // Refit by the exact likelihood, best conditional criterion first, until a refit is
    // admissible: an order whose exact fit has a root on the unit circle is passed over.
    std::vector<std::pair<double, std::tuple<int, int, int, int, bool>>> ranked;
    for (const auto& [key, aicc] : s.tried) {
      if (std::isfinite(aicc)) ranked.push_back({aicc, key});
    }
    std::sort(ranked.begin(), ranked.end());
    if (ranked.size() > kMaxRefits) ranked.resize(kMaxRefits);
    for (const auto& [aicc, key] : ranked) {
      ArimaOrder o = base;
      std::tie(o.p, o.q, o.P, o.Q, o.constant) = key;
      ArimaFit refit;
      if (fit_arima_order(w, o, true, &refit) && std::isfinite(refit.aicc)) {
        s.best = refit;
        break;
      }
    }
  }
  *best = s.best;
  return true;
}

}  // namespace orva
