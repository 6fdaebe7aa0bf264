#include "core/numeric/linear_algebra.h"

#include <Eigen/Cholesky>
#include <cmath>

namespace orva {
namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// A factor is usable when every pivot is positive and finite (Eigen stops only at pivots <= 0,
// so a NaN in the input passes its own check).
bool usable(const Eigen::LLT<RowMatrix>& llt) {
  return llt.info() == Eigen::Success && llt.matrixLLT().diagonal().allFinite();
}

}  // namespace

bool cholesky(std::vector<double>* a, int n) {
  Eigen::Map<RowMatrix> m(a->data(), n, n);
  const Eigen::LLT<RowMatrix> llt(m);
  if (!usable(llt)) return false;
  m.triangularView<Eigen::Lower>() = llt.matrixL();
  return true;
}

void cholesky_solve(const std::vector<double>& l, int n, double* b) {
  const Eigen::Map<const RowMatrix> L(l.data(), n, n);
  Eigen::Map<Eigen::VectorXd> x(b, n);
  L.triangularView<Eigen::Lower>().solveInPlace(x);
  L.triangularView<Eigen::Lower>().transpose().solveInPlace(x);
}

bool solve_psd(const std::vector<double>& a, int n, std::vector<double>* b) {
  if (n == 0) return true;
  const Eigen::Map<const RowMatrix> A(a.data(), n, n);
  const double trace = A.diagonal().cwiseAbs().sum();
  if (!std::isfinite(trace)) return false;
  const double scale = trace > 0.0 ? trace / n : 1.0;
  Eigen::Map<Eigen::VectorXd> rhs(b->data(), n);
  // Relative ridges: none first, then growing until the factor exists.
  const double ridges[] = {0.0, 1e-13, 1e-11, 1e-9, 1e-7, 1e-5, 1e-3};
  for (double ridge : ridges) {
    RowMatrix m = A;
    m.diagonal().array() += ridge * scale;
    const Eigen::LLT<RowMatrix> llt(m);
    if (!usable(llt)) continue;
    // Reject factors whose pivots span more than the precision can carry.
    const auto pivots = llt.matrixLLT().diagonal();
    if (ridge == 0.0 && pivots.minCoeff() < pivots.maxCoeff() * 1e-7) continue;
    const Eigen::VectorXd x = llt.solve(rhs);
    if (!x.allFinite()) continue;
    rhs = x;
    return true;
  }
  return false;
}

bool invert_spd(const std::vector<double>& a, int n, std::vector<double>* inverse) {
  const Eigen::Map<const RowMatrix> A(a.data(), n, n);
  const Eigen::LLT<RowMatrix> llt(A);
  if (!usable(llt)) return false;
  inverse->resize(static_cast<size_t>(n) * n);
  Eigen::Map<RowMatrix>(inverse->data(), n, n) = llt.solve(RowMatrix::Identity(n, n));
  return true;
}

}  // namespace orva
