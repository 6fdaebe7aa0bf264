/*
 * Chooses smoothing parameters by minimising the squared one-step errors. ets_concentrated_sse
 * solves for the best initial state at each trial point, so the search covers the weights and
 * damping alone. A level-only form is scanned and refined in alpha itself; other forms are
 * searched by simplex in unbounded coordinates, which to_params turns back into parameters. Both
 * mapping functions must keep the same coordinate order: alpha, beta, gamma, phi, with unused ones
 * left out.
 */
#include "core/numeric/ets_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/numeric/optimize.h"

namespace orva {
namespace {

constexpr double kLower = 1e-4;
constexpr double kUpperAlpha = 0.9999;
constexpr double kPhiLow = 0.8;
constexpr double kPhiHigh = 0.98;

double logistic(double u) { return 1.0 / (1.0 + std::exp(-u)); }
double logit(double p) { return std::log(p / (1.0 - p)); }

// Maps unconstrained coordinates to admissible parameters.
EtsParams to_params(const EtsForm& f, const std::vector<double>& u) {
  EtsParams p;
  size_t i = 0;
  // Alpha comes first because the ranges of beta and gamma depend on it.
  p.alpha = kLower + (kUpperAlpha - kLower) * logistic(u[i++]);
  if (f.trend) p.beta = kLower + (p.alpha - kLower) * logistic(u[i++]);
  // The range of gamma shrinks to nothing as alpha nears its upper limit; the floor at zero stops
  // rounding from pushing gamma below kLower.
  if (f.seasonal()) p.gamma = kLower + std::fmax(0.0, 1.0 - p.alpha - kLower) * logistic(u[i++]);
  if (f.damped) p.phi = kPhiLow + (kPhiHigh - kPhiLow) * logistic(u[i++]);
  return p;
}

std::vector<double> to_coordinates(const EtsForm& f, const EtsParams& p) {
  auto frac = [](double v, double lo, double hi) {
    // An empty range maps to its middle. The clamp keeps logit finite for values on a limit: 1e-6
    // gives about -13.8.
    double r = hi > lo ? (v - lo) / (hi - lo) : 0.5;
    return logit(std::fmin(std::fmax(r, 1e-6), 1.0 - 1e-6));
  };
  std::vector<double> u;
  u.push_back(frac(p.alpha, kLower, kUpperAlpha));
  if (f.trend) u.push_back(frac(p.beta, kLower, p.alpha));
  if (f.seasonal()) u.push_back(frac(p.gamma, kLower, 1.0 - p.alpha - kLower));
  if (f.damped) u.push_back(frac(p.phi, kPhiLow, kPhiHigh));
  return u;
}

}  // namespace

// Needs n >= 1, since the criterion reads y[0].
EtsParams fit_ets_params(const EtsForm& f, const double* y, int n) {
  if (!f.trend && !f.seasonal()) {
    // One parameter: a scan of the range, then Brent's method around the best point.
    auto sse = [&](double a) {
      EtsParams p;
      p.alpha = a;
      return ets_concentrated_sse(f, p, y, n);
    };
    const int kScan = 24;
    double best_a = kLower, best = HUGE_VAL;
    int best_i = 0;
    for (int i = 0; i <= kScan; ++i) {
      double a = kLower + (kUpperAlpha - kLower) * i / kScan;
      double v = sse(a);
      // An unsolvable point scores infinity and is never taken; if all are, alpha stays at kLower.
      if (v < best) {
        best = v;
        best_a = a;
        best_i = i;
      }
    }
    // The bracket is one scan step either side, cut at the ends: best_i = 6 (alpha about 0.250)
    // gives about 0.208 to 0.292.
    double lo = kLower + (kUpperAlpha - kLower) * std::max(0, best_i - 1) / kScan;
    double hi = kLower + (kUpperAlpha - kLower) * std::min(kScan, best_i + 1) / kScan;
    double a = best_a;
    double v = minimize_scalar(sse, lo, hi, 1e-8, &a);
    EtsParams p;
    p.alpha = v <= best ? a : best_a;
    return p;
  }
  // Several parameters: the best points of a grid start simplex searches; the best result is
  // searched once more from a fresh simplex, which frees a search stalled on an edge.
  auto objective = [&](const std::vector<double>& u) {
    return ets_concentrated_sse(f, to_params(f, u), y, n);
  };
  const double alphas[] = {0.05, 0.2, 0.5, 0.8, 0.99};
  const double fractions[] = {0.05, 0.3, 0.9};
  const double phis[] = {0.82, 0.9, 0.97};
  std::vector<std::pair<double, std::vector<double>>> starts;
  for (double a : alphas) {
    for (double bf : fractions) {
      for (double gf : fractions) {
        for (double phi : phis) {
          // Without a season or damping, the extra grid values would repeat the same start: a
          // plain trend has 5 * 3 = 15 starts, a damped seasonal one 135.
          if (!f.seasonal() && gf != fractions[0]) continue;
          if (!f.damped && phi != phis[0]) continue;
          EtsParams p;
          p.alpha = a;
          p.beta = kLower + bf * (a - kLower);
          p.gamma = kLower + gf * (1.0 - a - kLower);
          p.phi = phi;
          std::vector<double> u = to_coordinates(f, p);
          starts.emplace_back(objective(u), u);
        }
      }
    }
  }
  std::sort(starts.begin(), starts.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  const int evaluations = 300 * static_cast<int>(starts[0].second.size());
  std::vector<double> best_u = starts[0].second;
  double best = starts[0].first;
  // best begins at the top grid point, so a search that gains nothing cannot worsen the result.
  for (size_t i = 0; i < starts.size() && i < 3; ++i) {
    std::vector<double> u = starts[i].second;
    double v = nelder_mead(objective, &u, 1.0, 1e-9, evaluations);
    if (v < best) {
      best = v;
      best_u = u;
    }
  }
  std::vector<double> u = best_u;
  if (nelder_mead(objective, &u, 0.5, 1e-10, evaluations) < best) best_u = u;
  return to_params(f, best_u);
}

}  // namespace orva
