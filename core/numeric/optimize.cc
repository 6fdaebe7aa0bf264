/*
 * Minimises functions from their values alone, without derivatives. The vector search keeps a
 * simplex of d + 1 points and replaces its worst vertex step by step; the scalar one narrows a
 * bracket, mixing parabolic steps with golden-section ones. Neither keeps state between calls, and
 * both return the lowest value they hold along with its point.
 */
#include "core/numeric/optimize.h"

#include <algorithm>
#include <cmath>

namespace orva {

// The evaluation budget is checked only between iterations, so the count can pass it: the first
// simplex costs d + 1 calls, and an iteration that shrinks costs d + 2.
double nelder_mead(const Objective& f, std::vector<double>* x, double step, double tolerance,
                   int max_evaluations) {
  const size_t d = x->size();
  if (d == 0) {
    const double r = f(*x);
    return std::isnan(r) ? HUGE_VAL : r;
  }
  std::vector<std::vector<double>> p(d + 1, *x);
  std::vector<double> v(d + 1);
  for (size_t i = 0; i < d; ++i) p[i + 1][i] += step;
  int evaluations = 0;
  // NaN compares false with everything and would spoil the ranking of vertices, so it counts as
  // the worst possible value.
  auto eval = [&](const std::vector<double>& point) {
    ++evaluations;
    double r = f(point);
    return std::isnan(r) ? HUGE_VAL : r;
  };
  for (size_t i = 0; i <= d; ++i) v[i] = eval(p[i]);
  // scaled[i] = p[i] / d, kept with its vertex: the centroid is their sum, and only the vertex
  // that moves needs dividing again (d divisions an iteration, not d^2).
  const double dd = static_cast<double>(d);
  std::vector<std::vector<double>> scaled(d + 1, std::vector<double>(d));
  auto rescale = [&](size_t i) {
    for (size_t j = 0; j < d; ++j) scaled[i][j] = p[i][j] / dd;
  };
  auto place = [&](size_t i, const std::vector<double>& point, double value) {
    p[i] = point;
    v[i] = value;
    rescale(i);
  };
  for (size_t i = 0; i <= d; ++i) rescale(i);
  std::vector<double> centroid(d), xr(d), xe(d), xc(d);
  while (evaluations < max_evaluations) {
    // The best, worst and second-worst vertices as a stable sort by value would rank them
    // (ties in vertex order), found in one pass: the search needs no more of the order.
    size_t best = 0, worst = 0;
    // Strict < keeps the first of equal values and >= takes the last, so best and worst differ
    // even when all values tie: best is 0 and worst is d.
    for (size_t i = 1; i <= d; ++i) {
      if (v[i] < v[best]) best = i;
      if (v[i] >= v[worst]) worst = i;
    }
    size_t second = worst == 0 ? 1 : 0;
    for (size_t i = 0; i <= d; ++i) {
      if (i != worst && v[i] >= v[second]) second = i;
    }
    if (std::isfinite(v[worst]) &&
        std::fabs(v[worst] - v[best]) <= tolerance * (std::fabs(v[best]) + 1e-30)) {
      break;
    }
    std::fill(centroid.begin(), centroid.end(), 0.0);
    for (size_t i = 0; i <= d; ++i) {
      if (i == worst) continue;
      for (size_t j = 0; j < d; ++j) centroid[j] += scaled[i][j];
    }
    // On a line with centroid 1 and worst vertex 3, reflection tries -1, expansion -3, the outside
    // contraction 0 and the inside one 2.
    for (size_t j = 0; j < d; ++j) xr[j] = centroid[j] + (centroid[j] - p[worst][j]);
    double fr = eval(xr);
    if (fr < v[best]) {
      for (size_t j = 0; j < d; ++j) xe[j] = centroid[j] + 2.0 * (centroid[j] - p[worst][j]);
      double fe = eval(xe);
      if (fe < fr) {
        place(worst, xe, fe);
      } else {
        place(worst, xr, fr);
      }
      continue;
    }
    if (fr < v[second]) {
      place(worst, xr, fr);
      continue;
    }
    const bool outside = fr < v[worst];
    for (size_t j = 0; j < d; ++j) {
      xc[j] = outside ? centroid[j] + 0.5 * (xr[j] - centroid[j])
                      : centroid[j] + 0.5 * (p[worst][j] - centroid[j]);
    }
    double fc = eval(xc);
    // An outside contraction must beat the reflected point, an inside one the worst vertex;
    // otherwise the simplex shrinks.
    if (fc < (outside ? fr : v[worst])) {
      place(worst, xc, fc);
      continue;
    }
    // Halves every edge towards the best vertex, which keeps its place and value. The others all
    // move, so each needs a new value and a new scaled copy.
    for (size_t i = 0; i <= d; ++i) {
      if (i == best) continue;
      for (size_t j = 0; j < d; ++j) p[i][j] = p[best][j] + 0.5 * (p[i][j] - p[best][j]);
      v[i] = eval(p[i]);
      rescale(i);
    }
  }
  size_t best = 0;
  for (size_t i = 1; i <= d; ++i) {
    if (v[i] < v[best]) best = i;
  }
  *x = p[best];
  return v[best];
}

// [a, b] brackets the minimum, x is the best point so far, w the second best and v the previous w.
// The step d is the current one and e the one before it, which decides whether a parabola may be
// tried.
double minimize_scalar(const std::function<double(double)>& f, double lo, double hi,
                       double tolerance, double* x_out) {
  const double golden = 0.3819660112501051;
  double a = lo, b = hi;
  double x = a + golden * (b - a), w = x, v = x;
  double fx = f(x), fw = fx, fv = fx;
  double d = 0.0, e = 0.0;
  for (int iter = 0; iter < 200; ++iter) {
    double m = 0.5 * (a + b);
    double tol1 = tolerance * std::fabs(x) + 1e-12;
    double tol2 = 2.0 * tol1;
    // True once the farther end of the bracket is within tol2 of x. The 1e-12 in tol1 keeps this
    // reachable when x is near 0.
    if (std::fabs(x - m) <= tol2 - 0.5 * (b - a)) break;
    bool golden_step = true;
    if (std::fabs(e) > tol1) {
      double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      double etemp = e;
      e = d;
      // The parabola's step p / q must be under half the step before last and land inside (a, b).
      // With q made positive, the bounds can be tested without dividing.
      if (std::fabs(p) < std::fabs(0.5 * q * etemp) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = x < m ? tol1 : -tol1;
        golden_step = false;
      }
    }
    if (golden_step) {
      // Steps into the longer side: on [0, 1] with x = 0.382, e = 0.618 and d = 0.236, so the next
      // point is 0.618.
      e = (x >= m) ? a - x : b - x;
      d = golden * e;
    }
    // Points closer than tol1 to x would differ from it mostly by rounding, so the step is never
    // shorter.
    double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0 ? tol1 : -tol1);
    double fu = f(u);
    if (std::isnan(fu)) fu = HUGE_VAL;
    if (fu <= fx) {
      if (u >= x)
        a = x;
      else
        b = x;
      v = w;
      fv = fw;
      w = x;
      fw = fx;
      x = u;
      fx = fu;
    } else {
      if (u < x)
        a = u;
      else
        b = u;
      if (fu <= fw || w == x) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  *x_out = x;
  return fx;
}

}  // namespace orva
