// The shared ridge solve and its GCV search against closed-form answers.
#include "core/numeric/ridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using orva::RidgePenalty;
using orva::RidgeSystem;

// Centred cross-products of rows x (p columns) and targets y (q columns).
struct Data {
  int m = 0, p = 0, q = 0;
  std::vector<double> gram, cross, target_ss;
};

Data centred(const std::vector<std::vector<double>>& x, const std::vector<std::vector<double>>& y) {
  Data d;
  d.m = static_cast<int>(x.size());
  d.p = static_cast<int>(x[0].size());
  d.q = static_cast<int>(y[0].size());
  std::vector<double> mx(d.p, 0.0), my(d.q, 0.0);
  for (int t = 0; t < d.m; ++t) {
    for (int i = 0; i < d.p; ++i) mx[i] += x[t][i] / d.m;
    for (int j = 0; j < d.q; ++j) my[j] += y[t][j] / d.m;
  }
  d.gram.assign(d.p * d.p, 0.0);
  d.cross.assign(d.p * d.q, 0.0);
  d.target_ss.assign(d.q, 0.0);
  for (int t = 0; t < d.m; ++t) {
    for (int i = 0; i < d.p; ++i) {
      for (int k = 0; k < d.p; ++k) d.gram[i * d.p + k] += (x[t][i] - mx[i]) * (x[t][k] - mx[k]);
      for (int j = 0; j < d.q; ++j) d.cross[i * d.q + j] += (x[t][i] - mx[i]) * (y[t][j] - my[j]);
    }
    for (int j = 0; j < d.q; ++j) d.target_ss[j] += (y[t][j] - my[j]) * (y[t][j] - my[j]);
  }
  return d;
}

// A small fixed sample: two correlated regressors, two targets.
Data sample() {
  std::vector<std::vector<double>> x, y;
  for (int t = 0; t < 12; ++t) {
    const double a = std::sin(1.3 * t), b = 0.6 * a + std::cos(0.7 * t);
    x.push_back({a, b});
    y.push_back({1.5 * a - 0.5 * b + 0.2 * std::sin(5.1 * t), 0.3 * b + std::cos(2.9 * t)});
  }
  return centred(x, y);
}

TEST(Ridge, SolutionMatchesTheClosedForm) {
  const Data d = sample();
  RidgeSystem s;
  ASSERT_TRUE(s.factor(d.gram, d.p, d.cross, d.q, d.target_ss, d.m));
  for (double lambda : {1e-9, 0.3, 4.0, 1e3}) {
    // A = G + lambda I and its inverse by the 2 x 2 formula.
    const double a = d.gram[0] + lambda, b = d.gram[1], c = d.gram[3] + lambda;
    const double det = a * c - b * b;
    const double inv[4] = {c / det, -b / det, -b / det, a / det};
    const std::vector<double> B = s.coefficients(lambda);
    double trace = 0.0;
    for (int i = 0; i < 2; ++i) {
      for (int k = 0; k < 2; ++k) trace += d.gram[i * 2 + k] * inv[k * 2 + i];
    }
    EXPECT_NEAR(s.df(lambda), 1.0 + trace, 1e-12) << lambda;
    for (int j = 0; j < 2; ++j) {
      const double b0 = inv[0] * d.cross[0 * 2 + j] + inv[1] * d.cross[1 * 2 + j];
      const double b1 = inv[2] * d.cross[0 * 2 + j] + inv[3] * d.cross[1 * 2 + j];
      EXPECT_NEAR(B[0 * 2 + j], b0, 1e-10 * (1 + std::fabs(b0))) << lambda << " target " << j;
      EXPECT_NEAR(B[1 * 2 + j], b1, 1e-10 * (1 + std::fabs(b1))) << lambda << " target " << j;
      // |y - X b|^2 = y'y - 2 b'c + b'G b.
      const double bc = b0 * d.cross[j] + b1 * d.cross[2 + j];
      const double bgb = b0 * b0 * d.gram[0] + 2 * b0 * b1 * d.gram[1] + b1 * b1 * d.gram[3];
      EXPECT_NEAR(s.rss(lambda, j), d.target_ss[j] - 2 * bc + bgb, 1e-9) << lambda << " " << j;
    }
    // A^-1 G A^-1.
    const std::vector<double> cov = s.coefficient_covariance(lambda);
    for (int i = 0; i < 2; ++i) {
      for (int k = 0; k < 2; ++k) {
        double v = 0.0;
        for (int u = 0; u < 2; ++u) {
          for (int w = 0; w < 2; ++w) v += inv[i * 2 + u] * d.gram[u * 2 + w] * inv[w * 2 + k];
        }
        EXPECT_NEAR(cov[i * 2 + k], v, 1e-9 * (1 + std::fabs(v))) << lambda << " " << i << k;
      }
    }
    // GCV of both targets together is the sum of each one's.
    const double left = d.m - s.df(lambda);
    EXPECT_NEAR(s.gcv(lambda, {0, 1}), d.m * (s.rss(lambda, 0) + s.rss(lambda, 1)) / (left * left),
                1e-12);
  }
}

TEST(Ridge, CollinearRegressorsShareTheWeight) {
  // The same column twice: y = 2 x is fitted by (1, 1), the shortest of all exact fits, with
  // one degree of freedom for the pair (plus the intercept).
  std::vector<std::vector<double>> x, y;
  for (int t = 0; t < 10; ++t) {
    x.push_back({double(t), double(t)});
    y.push_back({2.0 * t});
  }
  const Data d = centred(x, y);
  RidgeSystem s;
  ASSERT_TRUE(s.factor(d.gram, d.p, d.cross, d.q, d.target_ss, d.m));
  const double lambda = orva::fixed_penalty(0.0, d.m);
  const std::vector<double> B = s.coefficients(lambda);
  EXPECT_NEAR(B[0], 1.0, 1e-6);
  EXPECT_NEAR(B[1], 1.0, 1e-6);
  EXPECT_NEAR(s.df(lambda), 2.0, 1e-6);
  EXPECT_NEAR(s.rss(lambda, 0), 0.0, 1e-6);
}

TEST(Ridge, NonFiniteCrossProductsAreRefused) {
  RidgeSystem s;
  EXPECT_FALSE(s.factor({1, 0, 0, NAN}, 2, {1, 1}, 1, {1}, 5));
  EXPECT_FALSE(s.factor({1, 0, 0, 1}, 2, {1, INFINITY}, 1, {1}, 5));
  EXPECT_FALSE(s.factor({1, 0, 0, 1}, 2, {1, 1}, 1, {NAN}, 5));
}

TEST(RidgeGcv, ChoosesTheMinimumOfADenseScan) {
  const Data d = sample();
  RidgeSystem s;
  ASSERT_TRUE(s.factor(d.gram, d.p, d.cross, d.q, d.target_ss, d.m));
  for (const std::vector<int>& judged : {std::vector<int>{0}, {1}, {0, 1}}) {
    RidgePenalty best;
    ASSERT_TRUE(orva::choose_penalty_gcv(s, judged, &best));
    EXPECT_NEAR(best.gcv, s.gcv(best.lambda, judged), 1e-12);
    double scan_lambda = 0.0, scan_gcv = HUGE_VAL;
    for (double e = -8; e <= 6; e += 1e-3) {
      const double lambda = d.m * std::pow(10.0, e);
      const double g = s.gcv(lambda, judged);
      if (g < scan_gcv) {
        scan_gcv = g;
        scan_lambda = lambda;
      }
    }
    EXPECT_LE(best.gcv, scan_gcv * (1 + 1e-9)) << judged.size() << " targets from " << judged[0];
    EXPECT_NEAR(std::log10(best.lambda), std::log10(scan_lambda), 0.01) << judged[0];
  }
}

TEST(RidgeGcv, EdgesOfTheSearch) {
  // A target unrelated to the regressors (no cross-product) is best fitted by its mean alone:
  // the largest penalty.
  RidgeSystem unrelated;
  ASSERT_TRUE(unrelated.factor({20, 0, 0, 20}, 2, {0, 0}, 1, {7}, 20));
  RidgePenalty best;
  ASSERT_TRUE(orva::choose_penalty_gcv(unrelated, {0}, &best));
  EXPECT_NEAR(best.lambda, 20 * 1e6, 1.0);
  // A target that the regressors fit exactly wants no penalty at all: the smallest.
  RidgeSystem exact;
  ASSERT_TRUE(exact.factor({10}, 1, {20}, 1, {40}, 10));
  ASSERT_TRUE(orva::choose_penalty_gcv(exact, {0}, &best));
  EXPECT_NEAR(best.lambda, 10 * 1e-8, 1e-9);
  // Two rows and one regressor leave less than one degree of freedom whatever the penalty.
  RidgeSystem tight;
  ASSERT_TRUE(tight.factor({2}, 1, {1}, 1, {1}, 2));
  EXPECT_FALSE(orva::choose_penalty_gcv(tight, {0}, &best));
}

}  // namespace
