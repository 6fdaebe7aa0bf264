#include "core/numeric/ets_filter.h"

#include <cmath>

#include "core/numeric/linear_algebra.h"

namespace orva {
namespace {

// State layout: [level, trend?, s_0 .. s_(m-1)] where s_0 is the newest seasonal state and
// s_(m-1) the one the next prediction uses.
struct Layout {
  int trend = -1;   // index of the trend, or -1
  int season = -1;  // index of s_0, or -1
  int m = 0;
  int size = 1;
};

Layout layout(const EtsForm& f) {
  Layout l;
  if (f.trend) l.trend = l.size++;
  if (f.seasonal()) {
    l.season = l.size;
    l.m = f.period;
    l.size += f.period;
  }
  return l;
}

double phi_of(const EtsForm& f, const EtsParams& p) { return f.damped ? p.phi : 1.0; }

// One step of the filter on state x: returns the error and updates x.
inline double step(const Layout& L, double alpha, double beta, double gamma, double phi, double y,
                   double* x) {
  double b = L.trend >= 0 ? x[L.trend] : 0.0;
  double s = L.season >= 0 ? x[L.season + L.m - 1] : 0.0;
  double e = y - (x[0] + phi * b + s);
  x[0] += phi * b + alpha * e;
  if (L.trend >= 0) x[L.trend] = phi * b + beta * e;
  if (L.season >= 0) {
    double* sv = x + L.season;
    for (int j = L.m - 1; j > 0; --j) sv[j] = sv[j - 1];
    sv[0] = s + gamma * e;
  }
  return e;
}

// Least-squares initial state (free coordinates z, see below). Returns false when unsolvable.
// y is taken relative to ref to keep the sums small.
bool initial_state(const EtsForm& form, const EtsParams& p, const double* y, int n, double ref,
                   std::vector<double>* x0, double* sse) {
  const Layout L = layout(form);
  const int k = L.size;
  const int kf = form.free_states();
  const double phi = phi_of(form, p);
  std::vector<double> a(k, 0.0);  // state run from zero
  std::vector<double> r(k, 0.0);  // coefficient row of the initial state in the prediction
  std::vector<double> rn(k, 0.0);
  std::vector<double> q(kf, 0.0);
  std::vector<double> G(static_cast<size_t>(kf) * kf, 0.0);
  std::vector<double> c(kf, 0.0);
  double ee = 0.0;
  // w: prediction row.
  r[0] = 1.0;
  if (L.trend >= 0) r[L.trend] = phi;
  if (L.season >= 0) r[L.season + L.m - 1] = 1.0;
  // Once the initial state's weight in the predictions has decayed below what double precision
  // can see, later errors no longer depend on it.
  bool tracking = true;
  for (int t = 0; t < n; ++t) {
    double e = step(L, p.alpha, p.beta, p.gamma, phi, y[t] - ref, a.data());
    ee += e * e;
    if (!tracking) continue;
    // Free coordinates: level, trend, s_0 .. s_(m-2); s_(m-1) = -(s_0 + ... + s_(m-2)).
    for (int i = 0; i < k && i < kf; ++i) q[i] = r[i];
    if (L.season >= 0) {
      double last = r[L.season + L.m - 1];
      for (int j = 0; j < L.m - 1; ++j) q[L.season + j] = r[L.season + j] - last;
    }
    for (int i = 0; i < kf; ++i) {
      if (q[i] == 0.0) continue;
      c[i] += q[i] * e;
      for (int j = 0; j <= i; ++j) G[i * kf + j] += q[i] * q[j];
    }
    // r <- r D with D = F - g w'.
    double rg = p.alpha * r[0];
    if (L.trend >= 0) rg += p.beta * r[L.trend];
    if (L.season >= 0) rg += p.gamma * r[L.season];
    rn[0] = r[0];
    if (L.trend >= 0) rn[L.trend] = phi * (r[0] + r[L.trend]);
    if (L.season >= 0) {
      for (int j = 0; j < L.m - 1; ++j) rn[L.season + j] = r[L.season + j + 1];
      rn[L.season + L.m - 1] = r[L.season];
    }
    rn[0] -= rg;
    if (L.trend >= 0) rn[L.trend] -= rg * phi;
    if (L.season >= 0) rn[L.season + L.m - 1] -= rg;
    r.swap(rn);
    double largest = 0.0;
    for (int i = 0; i < k; ++i) largest = std::fmax(largest, std::fabs(r[i]));
    tracking = largest > 1e-13;
  }
  if (!std::isfinite(ee)) return false;
  for (int i = 0; i < kf; ++i) {
    for (int j = 0; j < i; ++j) G[j * kf + i] = G[i * kf + j];
  }
  std::vector<double> z = c;
  if (!solve_psd(G, kf, &z)) return false;
  double reduction = 0.0;
  for (int i = 0; i < kf; ++i) reduction += c[i] * z[i];
  *sse = std::fmax(ee - reduction, 0.0);
  x0->assign(k, 0.0);
  for (int i = 0; i < k && i < kf; ++i) (*x0)[i] = z[i];
  if (L.season >= 0) {
    double sum = 0.0;
    for (int j = 0; j < L.m - 1; ++j) sum += z[L.season + j];
    (*x0)[L.season + L.m - 1] = -sum;
  }
  (*x0)[0] += ref;
  return true;
}

}  // namespace

double ets_concentrated_sse(const EtsForm& form, const EtsParams& p, const double* y, int n) {
  std::vector<double> x0;
  double sse = 0.0;
  if (!initial_state(form, p, y, n, y[0], &x0, &sse) || !std::isfinite(sse)) return HUGE_VAL;
  return sse;
}

bool ets_run(const EtsForm& form, const EtsParams& p, const double* y, int n, EtsFit* fit) {
  std::vector<double> x;
  double sse_ls = 0.0;
  if (!initial_state(form, p, y, n, y[0], &x, &sse_ls)) return false;
  const Layout L = layout(form);
  const double phi = phi_of(form, p);
  fit->fitted.resize(n);
  double sse = 0.0;
  for (int t = 0; t < n; ++t) {
    double e = step(L, p.alpha, p.beta, p.gamma, phi, y[t], x.data());
    fit->fitted[t] = y[t] - e;
    sse += e * e;
  }
  if (!std::isfinite(sse)) return false;
  for (double v : x) {
    if (!std::isfinite(v)) return false;
  }
  fit->sse = sse;
  fit->final_state = std::move(x);
  return true;
}

void ets_forecast(const EtsForm& form, const EtsParams& p, const std::vector<double>& state,
                  double sigma2, int horizon, double* mean, double* variance) {
  const Layout L = layout(form);
  const double phi = phi_of(form, p);
  const double level = state[0];
  const double trend = L.trend >= 0 ? state[L.trend] : 0.0;
  double phi_sum = 0.0;  // phi + ... + phi^h
  double phi_pow = 1.0;
  double c_sum = 0.0;  // sum of c_j^2 for j < h
  for (int h = 1; h <= horizon; ++h) {
    phi_pow *= phi;
    phi_sum += phi_pow;
    double s = L.season >= 0 ? state[L.season + L.m - 1 - (h - 1) % L.m] : 0.0;
    mean[h - 1] = level + phi_sum * trend + s;
    variance[h - 1] = sigma2 * (1.0 + c_sum);
    // c_h for the next step: alpha + beta (phi + ... + phi^h) + gamma [h mod m == 0].
    double c = p.alpha;
    if (L.trend >= 0) c += p.beta * phi_sum;
    if (L.season >= 0 && h % L.m == 0) c += p.gamma;
    c_sum += c * c;
  }
}

}  // namespace orva
