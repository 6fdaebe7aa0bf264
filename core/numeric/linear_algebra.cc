#include "core/numeric/linear_algebra.h"

#include <cmath>

namespace orva {

bool cholesky(std::vector<double>* a, int n) {
  std::vector<double>& m = *a;
  for (int j = 0; j < n; ++j) {
    double d = m[j * n + j];
    for (int k = 0; k < j; ++k) d -= m[j * n + k] * m[j * n + k];
    if (!(d > 0.0) || !std::isfinite(d)) return false;
    double ljj = std::sqrt(d);
    m[j * n + j] = ljj;
    for (int i = j + 1; i < n; ++i) {
      double s = m[i * n + j];
      for (int k = 0; k < j; ++k) s -= m[i * n + k] * m[j * n + k];
      m[i * n + j] = s / ljj;
    }
  }
  return true;
}

void cholesky_solve(const std::vector<double>& l, int n, double* b) {
  for (int i = 0; i < n; ++i) {
    double s = b[i];
    for (int k = 0; k < i; ++k) s -= l[i * n + k] * b[k];
    b[i] = s / l[i * n + i];
  }
  for (int i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int k = i + 1; k < n; ++k) s -= l[k * n + i] * b[k];
    b[i] = s / l[i * n + i];
  }
}

bool solve_psd(std::vector<double> a, int n, std::vector<double>* b) {
  if (n == 0) return true;
  double trace = 0.0;
  for (int i = 0; i < n; ++i) trace += std::fabs(a[i * n + i]);
  if (!std::isfinite(trace)) return false;
  double scale = trace > 0.0 ? trace / n : 1.0;
  // Relative ridges: none first, then growing until the factor exists.
  const double ridges[] = {0.0, 1e-13, 1e-11, 1e-9, 1e-7, 1e-5, 1e-3};
  for (double ridge : ridges) {
    std::vector<double> m = a;
    for (int i = 0; i < n; ++i) m[i * n + i] += ridge * scale;
    if (!cholesky(&m, n)) continue;
    // Reject factors whose pivots span more than the precision can carry.
    double lo = HUGE_VAL, hi = 0.0;
    for (int i = 0; i < n; ++i) {
      lo = std::fmin(lo, m[i * n + i]);
      hi = std::fmax(hi, m[i * n + i]);
    }
    if (ridge == 0.0 && lo < hi * 1e-7) continue;
    std::vector<double> x = *b;
    cholesky_solve(m, n, x.data());
    bool finite = true;
    for (double v : x) finite = finite && std::isfinite(v);
    if (!finite) continue;
    *b = x;
    return true;
  }
  return false;
}

bool invert_spd(const std::vector<double>& a, int n, std::vector<double>* inverse) {
  std::vector<double> l = a;
  if (!cholesky(&l, n)) return false;
  inverse->assign(static_cast<size_t>(n) * n, 0.0);
  std::vector<double> col(n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) col[i] = i == j ? 1.0 : 0.0;
    cholesky_solve(l, n, col.data());
    for (int i = 0; i < n; ++i) (*inverse)[i * n + j] = col[i];
  }
  return true;
}

}  // namespace orva
