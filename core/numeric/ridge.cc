/*
 * Solves ridge regressions for many penalties from a single eigendecomposition of the Gram matrix.
 * After factor() has stored the eigenvalues, the eigenvectors and the rotated cross products, the
 * other methods only read them, so trying another lambda costs a few sums instead of a new
 * factorisation. The penalty search relies on this: it scores a grid of penalties by generalised
 * cross-validation and refines the best one with minimize_scalar.
 */
#include "core/numeric/ridge.h"

#include <Eigen/Eigenvalues>
#include <cmath>

#include "core/numeric/optimize.h"

namespace orva {
namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

constexpr double kDroppedEigenvalue = 1e-12;  // relative to the largest
constexpr double kLowestPerRow = -8.0;        // log10 of lambda / m
constexpr double kHighestPerRow = 6.0;
constexpr double kGridStep = 0.25;

bool all_finite(const std::vector<double>& v) {
  for (double x : v) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

}  // namespace

// Non-finite input is rejected before any member changes. With p = 0 the system is valid but
// empty: df() is 1 and rss() is the target's own sum of squares.
bool RidgeSystem::factor(const std::vector<double>& gram, int p, const std::vector<double>& cross,
                         int q, const std::vector<double>& target_ss, int rows) {
  if (!all_finite(gram) || !all_finite(cross) || !all_finite(target_ss)) return false;
  p_ = p;
  q_ = q;
  m_ = rows;
  target_ss_ = target_ss;
  basis_.assign(static_cast<size_t>(p) * p, 0.0);
  eigen_.assign(p, 0.0);
  projected_.assign(static_cast<size_t>(p) * q, 0.0);
  if (p == 0) return true;
  const Eigen::Map<const RowMatrix> G(gram.data(), p, p);
  const Eigen::Map<const RowMatrix> C(cross.data(), p, q);
  Eigen::SelfAdjointEigenSolver<RowMatrix> solver(G);
  if (solver.info() != Eigen::Success) return false;
  Eigen::Map<RowMatrix> V(basis_.data(), p, p);
  Eigen::Map<RowMatrix> A(projected_.data(), p, q);
  V = solver.eigenvectors();
  A = V.transpose() * C;
  const Eigen::VectorXd& d = solver.eigenvalues();  // ascending
  // The eigenvalues ascend, so the last is the largest; if it is 1e4, directions at or below 1e-8
  // are dropped. A dropped direction keeps a zero in eigen_, the mark the other methods test for.
  const double floor = kDroppedEigenvalue * d(p - 1);
  for (int i = 0; i < p; ++i) {
    if (d(i) > floor && d(i) > 0.0) {
      eigen_[i] = d(i);
    } else {
      A.row(i).setZero();
    }
  }
  return true;
}

// A direction with d = 3 counts 0.75 at lambda = 1. The total falls towards 1 as lambda grows.
double RidgeSystem::df(double lambda) const {
  double trace = 0.0;
  for (double d : eigen_) {
    if (d > 0.0) trace += d / (d + lambda);
  }
  return 1.0 + trace;
}

double RidgeSystem::rss(double lambda, int j) const {
  // |y - X B|^2 = y'y - 2 B'C + B'G B, diagonal in the eigenbasis.
  double explained = 0.0;
  for (int i = 0; i < p_; ++i) {
    const double d = eigen_[i];
    if (!(d > 0.0)) continue;
    const double a = projected_[static_cast<size_t>(i) * q_ + j];
    // Follows from B = a / (d + lambda) in this direction: 2a^2 / (d + lambda) - d a^2 / (d +
    // lambda)^2. With a = 2, d = 3 and lambda = 1 both forms give 1.25.
    explained += a * a * (d + 2.0 * lambda) / ((d + lambda) * (d + lambda));
  }
  // Rounding can push a near-perfect fit slightly below zero.
  return std::fmax(target_ss_[j] - explained, 0.0);
}

double RidgeSystem::gcv(double lambda, const std::vector<int>& judged) const {
  const double left = m_ - df(lambda);
  // Penalties leaving less than one residual degree of freedom are ruled out, and the negated test
  // also catches NaN.
  if (!(left >= 1.0)) return HUGE_VAL;
  double sum = 0.0;
  for (int j : judged) sum += m_ * rss(lambda, j) / (left * left);
  return sum;
}

std::vector<double> RidgeSystem::coefficients(double lambda) const {
  std::vector<double> b(static_cast<size_t>(p_) * q_, 0.0);
  if (p_ == 0) return b;
  const Eigen::Map<const RowMatrix> V(basis_.data(), p_, p_);
  const Eigen::Map<const RowMatrix> A(projected_.data(), p_, q_);
  Eigen::VectorXd shrink(p_);
  // Dropped directions get 0, since 1 / lambda would be infinite at lambda = 0 and turn their zero
  // rows into NaN.
  for (int i = 0; i < p_; ++i) shrink(i) = eigen_[i] > 0.0 ? 1.0 / (eigen_[i] + lambda) : 0.0;
  Eigen::Map<RowMatrix>(b.data(), p_, q_) = V * shrink.asDiagonal() * A;
  return b;
}

// Computes (G + lambda I)^-1 G (G + lambda I)^-1 over the kept directions, with no error variance
// multiplied in.
std::vector<double> RidgeSystem::coefficient_covariance(double lambda) const {
  std::vector<double> c(static_cast<size_t>(p_) * p_, 0.0);
  if (p_ == 0) return c;
  const Eigen::Map<const RowMatrix> V(basis_.data(), p_, p_);
  Eigen::VectorXd w(p_);
  for (int i = 0; i < p_; ++i) {
    const double d = eigen_[i];
    w(i) = d > 0.0 ? d / ((d + lambda) * (d + lambda)) : 0.0;
  }
  Eigen::Map<RowMatrix>(c.data(), p_, p_) = V * w.asDiagonal() * V.transpose();
  return c;
}

// The search runs over x = log10(lambda / rows), so with 100 rows lambda spans 1e-6 to 1e8. On
// ties the smallest penalty of the grid wins.
bool choose_penalty_gcv(const RidgeSystem& system, const std::vector<int>& judged,
                        RidgePenalty* best) {
  const double m = system.rows();
  auto gcv_at = [&](double log_per_row) {
    return system.gcv(m * std::pow(10.0, log_per_row), judged);
  };
  double best_x = 0.0, best_gcv = HUGE_VAL;
  const int steps = static_cast<int>(std::lround((kHighestPerRow - kLowestPerRow) / kGridStep));
  for (int k = 0; k <= steps; ++k) {
    const double x = kLowestPerRow + kGridStep * k;
    const double g = gcv_at(x);
    if (g < best_gcv) {
      best_gcv = g;
      best_x = x;
    }
  }
  if (!std::isfinite(best_gcv)) return false;
  // One grid step either side of the winner, cut off at the ends of the range.
  const double lo = std::fmax(best_x - kGridStep, kLowestPerRow);
  const double hi = std::fmin(best_x + kGridStep, kHighestPerRow);
  double x = best_x;
  const double g = minimize_scalar(gcv_at, lo, hi, 1e-4, &x);
  // The refinement starts from its own interior point, not from best_x, so it may end higher; the
  // grid's point then stands.
  if (g < best_gcv) {
    best_gcv = g;
    best_x = x;
  }
  best->lambda = m * std::pow(10.0, best_x);
  best->gcv = best_gcv;
  return true;
}

// The floor keeps the penalty positive: per_row = 0 with 200 rows gives 2e-8.
double fixed_penalty(double per_row, int rows) { return std::fmax(per_row, 1e-10) * rows; }

}  // namespace orva
