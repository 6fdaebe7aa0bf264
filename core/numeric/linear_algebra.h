// Small dense linear algebra on row-major square matrices (std::vector storage, Eigen beneath).
#ifndef ORVA_CORE_NUMERIC_LINEAR_ALGEBRA_H
#define ORVA_CORE_NUMERIC_LINEAR_ALGEBRA_H

#include <vector>

namespace orva {

// Cholesky factor of the symmetric positive definite n x n matrix a, in place: the lower triangle
// (diagonal included) becomes L with a = L L', read from a's lower triangle; the strict upper
// triangle is left as it was. False when a is not numerically positive definite (a pivot that is
// not positive or not finite).
bool cholesky(std::vector<double>* a, int n);

// Solves L L' x = b for the factor of cholesky(); b is overwritten with x.
void cholesky_solve(const std::vector<double>& l, int n, double* b);

// Solves the symmetric positive semi-definite system a x = b. A tiny ridge, grown as needed, is
// added to the diagonal when a is singular, which gives the minimum-norm-like solution that least
// squares with collinear columns needs. False only when no ridge helps (non-finite input).
bool solve_psd(const std::vector<double>& a, int n, std::vector<double>* b);

// Inverse of the symmetric positive definite matrix a; false when it is not.
bool invert_spd(const std::vector<double>& a, int n, std::vector<double>* inverse);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_LINEAR_ALGEBRA_H
