// Penalised least squares (ridge regression) with its penalty chosen by generalised
// cross-validation, shared by the regression methods.
//
// The caller centres its regressors and targets over m rows (the intercepts are then unpenalised)
// and passes their cross-products: G = X'X (p x p), C = X'Y (p x q, one column per target) and
// each target's sum of squares. For a penalty lambda the coefficients B = (G + lambda I)^-1 C
// minimise |Y - X B|^2 + lambda |B|^2 column by column. G is decomposed once (G = V D V'), so
// every penalty after that costs O(p q): the search below tries many.
#ifndef ORVA_CORE_NUMERIC_RIDGE_H
#define ORVA_CORE_NUMERIC_RIDGE_H

#include <vector>

namespace orva {

class RidgeSystem {
 public:
  // Decomposes the cross-products (row-major; gram symmetric). Directions of G whose eigenvalue
  // is below 1e-12 of the largest carry no information about the targets and are dropped, which
  // is the pseudo-inverse's answer for collinear regressors. False when an input is not finite.
  bool factor(const std::vector<double>& gram, int p, const std::vector<double>& cross, int q,
              const std::vector<double>& target_ss, int rows);

  int regressors() const { return p_; }
  int targets() const { return q_; }
  int rows() const { return m_; }

  // Degrees of freedom of the fit, the intercept included: 1 + tr(G (G + lambda I)^-1).
  double df(double lambda) const;
  // Residual sum of squares of target j (from the cross-products, so at least 0).
  double rss(double lambda, int j) const;
  // Generalised cross-validation, summed over the given targets: m rss / (m - df)^2. Infinite
  // when less than one degree of freedom is left (m - df < 1).
  double gcv(double lambda, const std::vector<int>& judged) const;
  // B, p x q row-major.
  std::vector<double> coefficients(double lambda) const;
  // (G + lambda I)^-1 G (G + lambda I)^-1, p x p row-major: times the error variance, the
  // covariance of each target's coefficients.
  std::vector<double> coefficient_covariance(double lambda) const;

 private:
  int p_ = 0, q_ = 0, m_ = 0;
  std::vector<double> basis_;      // V, p x p row-major, eigenvectors in columns
  std::vector<double> eigen_;      // D, 0 for dropped directions
  std::vector<double> projected_;  // V'C, p x q row-major, 0 on dropped directions
  std::vector<double> target_ss_;  // per target
};

struct RidgePenalty {
  double lambda = 0.0;  // absolute, as the solution functions take it
  double gcv = 0.0;
};

// The penalty per row (lambda / m) runs over quarter decades from 1e-8 to 1e6, which on
// standardised regressors (every eigenvalue of G at most p m) spans plain least squares to the
// intercept alone; Brent's method on log lambda then refines the best grid point between its
// neighbours. False when no penalty leaves a degree of freedom.
bool choose_penalty_gcv(const RidgeSystem& system, const std::vector<int>& judged,
                        RidgePenalty* best);

// The absolute penalty of a fixed per-row setting. A setting of 0 still gets 1e-10 per row, so
// that collinear regressors stay solvable.
double fixed_penalty(double per_row, int rows);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_RIDGE_H
