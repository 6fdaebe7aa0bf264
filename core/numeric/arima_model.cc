#include "core/numeric/arima_model.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/numeric/stationarity.h"

namespace orva {
namespace {

// A change of the filter's covariance below this (in units of sigma2) counts as converged;
// from then on the gain is fixed and a step costs O(r) instead of O(r^2).
constexpr double kSteadyTolerance = 1e-9;

struct Lag {
  int lag;
  double coef;
};

std::vector<Lag> nonzero(const std::vector<double>& c) {
  std::vector<Lag> out;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] != 0.0) out.push_back({static_cast<int>(i) + 1, c[i]});
  }
  return out;
}

double mean_of(const std::vector<double>& x) {
  double s = 0.0;
  for (double v : x) s += v;
  return x.empty() ? 0.0 : s / x.size();
}

// The stationary covariance of the state, P = T P T' + R R', by the doubling recursion
// P <- P + A P A', A <- A^2 (from P = R R', A = T), which needs O(log) products of r x r
// matrices where the series of powers of T needs as many as the slowest root takes to decay.
bool stationary_covariance(const std::vector<double>& phi, const std::vector<double>& loading,
                           Eigen::MatrixXd* out) {
  const int r = static_cast<int>(phi.size());
  Eigen::MatrixXd A = Eigen::MatrixXd::Zero(r, r);
  for (int i = 0; i < r; ++i) {
    A(i, 0) = phi[i];
    if (i + 1 < r) A(i, i + 1) = 1.0;
  }
  Eigen::Map<const Eigen::VectorXd> R(loading.data(), r);
  Eigen::MatrixXd P = R * R.transpose();
  for (int k = 0; k < 64; ++k) {
    Eigen::MatrixXd AP = A * P;
    P.noalias() += AP * A.transpose();
    A = A * A;
    if (!P.allFinite()) return false;
    if (A.cwiseAbs().maxCoeff() < 1e-14) {
      *out = 0.5 * (P + P.transpose());
      return true;
    }
  }
  return false;
}

double largest_inverse_root(const std::vector<double>& c, double sign) {
  int p = static_cast<int>(c.size());
  while (p > 0 && c[p - 1] == 0.0) --p;
  if (p == 0) return 0.0;
  if (p == 1) return std::fabs(c[0]);
  Eigen::MatrixXd C = Eigen::MatrixXd::Zero(p, p);
  for (int j = 0; j < p; ++j) C(0, j) = sign * c[j];
  for (int i = 1; i < p; ++i) C(i, i - 1) = 1.0;
  Eigen::EigenSolver<Eigen::MatrixXd> es(C, false);
  if (es.info() != Eigen::Success) return HUGE_VAL;
  return es.eigenvalues().cwiseAbs().maxCoeff();
}

}  // namespace

std::string arima_name(const ArimaOrder& o) {
  std::string s =
      "ARIMA(" + std::to_string(o.p) + "," + std::to_string(o.d) + "," + std::to_string(o.q) + ")";
  if (o.m > 1 && (o.P || o.D || o.Q)) {
    s += "(" + std::to_string(o.P) + "," + std::to_string(o.D) + "," + std::to_string(o.Q) + ")[" +
         std::to_string(o.m) + "]";
  }
  if (o.constant) s += o.d + o.D == 0 ? " with non-zero mean" : " with drift";
  return s;
}

std::vector<double> expand_ar(const std::vector<double>& phi, const std::vector<double>& sphi,
                              int m) {
  const int p = static_cast<int>(phi.size()), P = static_cast<int>(sphi.size());
  std::vector<double> a(p + static_cast<size_t>(m) * P, 0.0);
  for (int i = 1; i <= p; ++i) a[i - 1] += phi[i - 1];
  for (int j = 1; j <= P; ++j) {
    a[m * j - 1] += sphi[j - 1];
    for (int i = 1; i <= p; ++i) a[i + m * j - 1] -= phi[i - 1] * sphi[j - 1];
  }
  return a;
}

std::vector<double> expand_ma(const std::vector<double>& theta, const std::vector<double>& stheta,
                              int m) {
  const int q = static_cast<int>(theta.size()), Q = static_cast<int>(stheta.size());
  std::vector<double> b(q + static_cast<size_t>(m) * Q, 0.0);
  for (int i = 1; i <= q; ++i) b[i - 1] += theta[i - 1];
  for (int j = 1; j <= Q; ++j) {
    b[m * j - 1] += stheta[j - 1];
    for (int i = 1; i <= q; ++i) b[i + m * j - 1] += theta[i - 1] * stheta[j - 1];
  }
  return b;
}

std::vector<double> differencing_polynomial(int d, int D, int m) {
  // Coefficients c of the product in powers of B (c[0] = 1), then delta_i = -c[i].
  std::vector<double> c = {1.0};
  auto multiply = [&c](int lag) {
    std::vector<double> next(c.size() + lag, 0.0);
    for (size_t i = 0; i < c.size(); ++i) {
      next[i] += c[i];
      next[i + lag] -= c[i];
    }
    c.swap(next);
  };
  for (int i = 0; i < d; ++i) multiply(1);
  for (int i = 0; i < D; ++i) multiply(m);
  std::vector<double> delta(c.size() - 1);
  for (size_t i = 1; i < c.size(); ++i) delta[i - 1] = -c[i];
  return delta;
}

std::vector<double> apply_differencing(const double* y, int n, int d, int D, int m) {
  const std::vector<double> delta = differencing_polynomial(d, D, m);
  const int k = static_cast<int>(delta.size());
  std::vector<double> w;
  if (n <= k) return w;
  w.reserve(n - k);
  for (int t = k; t < n; ++t) {
    double v = y[t];
    for (int i = 1; i <= k; ++i) v -= delta[i - 1] * y[t - i];
    w.push_back(v);
  }
  return w;
}

double conditional_sum_of_squares(const std::vector<double>& ar, const std::vector<double>& ma,
                                  const std::vector<double>& x, bool estimate_mean, double* mean,
                                  int* count) {
  const int N = static_cast<int>(x.size());
  const int start = static_cast<int>(ar.size());
  const std::vector<Lag> a = nonzero(ar), b = nonzero(ma);
  // Residuals are affine in the mean: e = ex - mean * ec, on the series centred at its average
  // so that the closed form loses no digits to a large level.
  // Without a mean the second recursion is not needed.
  const bool with_mean = estimate_mean || *mean != 0.0;
  const double centre = with_mean ? mean_of(x) : 0.0;
  std::vector<double> ex(N, 0.0), ec(with_mean ? N : 0, 0.0);
  double sxx = 0.0, sxc = 0.0, scc = 0.0;
  double ar_sum = 1.0;
  for (const Lag& l : a) ar_sum -= l.coef;
  for (int t = start; t < N; ++t) {
    double vx = x[t] - centre;
    for (const Lag& l : a) vx -= l.coef * (x[t - l.lag] - centre);
    for (const Lag& l : b) {
      if (t - l.lag < 0) break;
      vx -= l.coef * ex[t - l.lag];
    }
    ex[t] = vx;
    sxx += vx * vx;
    if (!with_mean) continue;
    double vc = ar_sum;
    for (const Lag& l : b) {
      if (t - l.lag < 0) break;
      vc -= l.coef * ec[t - l.lag];
    }
    ec[t] = vc;
    sxc += vx * vc;
    scc += vc * vc;
  }
  double mu = *mean - centre;
  if (estimate_mean) mu = scc > 0.0 ? sxc / scc : 0.0;
  if (estimate_mean) *mean = mu + centre;
  *count = std::max(0, N - start);
  return std::max(0.0, sxx - 2.0 * mu * sxc + mu * mu * scc);
}

bool arma_filter(const std::vector<double>& ar, const std::vector<double>& ma,
                 const std::vector<double>& x, bool estimate_mean, double mean, bool keep_series,
                 ArmaFilterResult* res) {
  const int p = static_cast<int>(ar.size()), q = static_cast<int>(ma.size());
  const int r = std::max(p, q + 1);
  const int N = static_cast<int>(x.size());
  if (p > 0 && !is_stationary_ar(ar)) return false;
  std::vector<double> phi(r, 0.0), R(r, 0.0);
  std::copy(ar.begin(), ar.end(), phi.begin());
  R[0] = 1.0;
  for (int i = 1; i <= q; ++i) R[i] = ma[i - 1];
  Eigen::MatrixXd P;
  if (!stationary_covariance(phi, R, &P)) return false;
  const Eigen::Map<const Eigen::VectorXd> loading(R.data(), r);
  const Eigen::MatrixXd shocks = loading * loading.transpose();
  Eigen::MatrixXd Pn(r, r);
  // Two states: of x (centred) and of the constant series 1, whose innovations give the
  // generalised least squares mean; the covariance and gains are shared.
  const double centre = mean_of(x);
  std::vector<double> a(r, 0.0), c(r, 0.0), K(r, 0.0);
  std::vector<double> pred_x, pred_c;
  if (keep_series) {
    pred_x.resize(N);
    pred_c.resize(N);
    res->gain.resize(N);
  }
  double sxx = 0.0, sxc = 0.0, scc = 0.0, sumlog = 0.0, F = 1.0;
  bool steady = false;
  int steady_steps = 0;
  auto refresh_gain = [&]() {
    F = P(0, 0);
    for (int i = 0; i < r; ++i) K[i] = P(i, 0) / F;
  };
  refresh_gain();
  for (int t = 0; t < N; ++t) {
    const double vx = (x[t] - centre) - a[0];
    const double vc = 1.0 - c[0];
    if (keep_series) {
      pred_x[t] = a[0];
      pred_c[t] = c[0];
      res->gain[t] = F;
    }
    sxx += vx * vx / F;
    sxc += vx * vc / F;
    scc += vc * vc / F;
    if (steady) {
      ++steady_steps;
    } else {
      sumlog += std::log(F);
    }
    // Update and predict: a <- T (a + K v).
    const double ax0 = a[0] + K[0] * vx, ac0 = c[0] + K[0] * vc;
    for (int i = 0; i < r; ++i) {
      const double nx = i + 1 < r ? a[i + 1] + K[i + 1] * vx : 0.0;
      const double nc = i + 1 < r ? c[i + 1] + K[i + 1] * vc : 0.0;
      a[i] = phi[i] * ax0 + nx;
      c[i] = phi[i] * ac0 + nc;
    }
    if (steady) continue;
    // P <- T (P - k k' / F) T' + R R' with k = P e_1. The first state is observed without
    // error, so the first row and column of P - k k' / F vanish and the autoregressive column
    // of T drops out: T only shifts the rest up and to the left.
    if (r > 1) {
      const auto k = P.col(0).tail(r - 1);
      Pn.topLeftCorner(r - 1, r - 1) = P.bottomRightCorner(r - 1, r - 1) - k * k.transpose() / F;
    }
    Pn.row(r - 1).setZero();
    Pn.col(r - 1).setZero();
    Pn += shocks;
    const double change = (Pn - P).cwiseAbs().maxCoeff();
    P.swap(Pn);
    refresh_gain();
    if (!(F > 0.0) || !std::isfinite(F)) return false;
    if (change < kSteadyTolerance) steady = true;
  }
  sumlog += steady_steps * std::log(F);
  double mu = mean - centre;
  if (estimate_mean) mu = scc > 0.0 ? sxc / scc : 0.0;
  res->mean = mu + centre;
  res->ssq = std::max(0.0, sxx - 2.0 * mu * sxc + mu * mu * scc);
  res->sumlog = sumlog;
  res->count = N;
  res->state.resize(r);
  for (int i = 0; i < r; ++i) res->state[i] = a[i] - mu * c[i];
  res->covariance.assign(P.data(), P.data() + static_cast<size_t>(r) * r);  // symmetric
  if (keep_series) {
    res->prediction.resize(N);
    for (int t = 0; t < N; ++t) res->prediction[t] = res->mean + pred_x[t] - mu * pred_c[t];
  }
  return std::isfinite(res->ssq) && std::isfinite(sumlog);
}

double arima_log_likelihood(const ArimaOrder& order, const ArimaCoefficients& coef,
                            const std::vector<double>& x) {
  ArmaFilterResult f;
  const std::vector<double> ar = expand_ar(coef.ar, coef.sar, order.m);
  const std::vector<double> ma = expand_ma(coef.ma, coef.sma, order.m);
  if (!arma_filter(ar, ma, x, false, order.constant ? coef.mean : 0.0, false, &f) || f.count == 0) {
    return NAN;
  }
  const double N = f.count;
  const double s2 = f.ssq / N;
  return -0.5 * (N * std::log(2.0 * M_PI * s2) + f.sumlog + N);
}

double smallest_root_modulus(const ArimaCoefficients& coef, int m) {
  double smallest = HUGE_VAL;
  auto consider = [&](const std::vector<double>& c, double sign, int power) {
    const double lambda = largest_inverse_root(c, sign);
    if (lambda > 0.0) smallest = std::min(smallest, std::pow(1.0 / lambda, 1.0 / power));
  };
  consider(coef.ar, 1.0, 1);
  consider(coef.ma, -1.0, 1);
  consider(coef.sar, 1.0, m);
  consider(coef.sma, -1.0, m);
  return smallest;
}

void arima_forecast(const ArimaOrder& order, const ArimaCoefficients& coef, const double* y, int n,
                    const ArmaFilterResult& filtered, int horizon, std::vector<double>* values,
                    std::vector<double>* variances) {
  const std::vector<double> ar = expand_ar(coef.ar, coef.sar, order.m);
  const std::vector<double> ma = expand_ma(coef.ma, coef.sma, order.m);
  const std::vector<double> delta = differencing_polynomial(order.d, order.D, order.m);
  const int r = static_cast<int>(filtered.state.size());
  const int nd = static_cast<int>(delta.size());
  std::vector<double> phi(r, 0.0), R(r, 0.0);
  std::copy(ar.begin(), ar.end(), phi.begin());
  R[0] = 1.0;
  for (size_t i = 0; i < ma.size(); ++i) R[i + 1] = ma[i];
  const double mean = order.constant ? coef.mean : 0.0;

  // Means: the state's forecasts of the differenced series, integrated.
  values->assign(horizon, 0.0);
  variances->assign(horizon, 0.0);
  std::vector<double> a = filtered.state, ext(y, y + n);
  for (int h = 1; h <= horizon; ++h) {
    double v = mean + a[0];
    for (int i = 1; i <= nd; ++i) v += delta[i - 1] * ext[n + h - 1 - i];
    ext.push_back(v);
    (*values)[h - 1] = v;
    const double a0 = a[0];
    for (int i = 0; i < r; ++i) a[i] = phi[i] * a0 + (i + 1 < r ? a[i + 1] : 0.0);
  }

  // Variances from the state augmented with the last nd values of y: u = Z T^j as a row vector,
  // var_h = u_(h-1) P u_(h-1)' + sum_(j < h-1) (u_j R)^2, P the predicted state covariance.
  const std::vector<double>& P = filtered.covariance;
  std::vector<double> u(r + nd, 0.0), next(r + nd, 0.0);
  u[0] = 1.0;
  for (int k = 1; k <= nd; ++k) u[r + k - 1] = delta[k - 1];
  double shocks = 0.0;
  for (int h = 1; h <= horizon; ++h) {
    double quad = 0.0;
    for (int i = 0; i < r; ++i) {
      if (u[i] == 0.0) continue;
      double row = 0.0;
      for (int j = 0; j < r; ++j) row += P[i * r + j] * u[j];
      quad += u[i] * row;
    }
    (*variances)[h - 1] = std::max(0.0, quad + shocks);
    double uR = 0.0;
    for (int i = 0; i < r; ++i) uR += u[i] * R[i];
    shocks += uR * uR;
    double first = nd > 0 ? u[r] : 0.0;
    for (int i = 0; i < r; ++i) first += u[i] * phi[i];
    next[0] = first;
    for (int j = 1; j < r; ++j) next[j] = u[j - 1];
    for (int k = 1; k <= nd; ++k) {
      next[r + k - 1] = u[r] * delta[k - 1] + (k < nd ? u[r + k] : 0.0);
    }
    u.swap(next);
  }
}

}  // namespace orva
