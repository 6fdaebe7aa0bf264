// Cholesky factor, triangular solves, the semi-definite solve and the inverse against matrices
// whose answers are known exactly.
#include "core/numeric/linear_algebra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using orva::cholesky;
using orva::cholesky_solve;
using orva::invert_spd;
using orva::solve_psd;

void expect_all_near(const std::vector<double>& got, const std::vector<double>& want, double tol,
                     const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " at " << i;
}

TEST(Cholesky, FactorOfAKnownMatrixInTheLowerTriangle) {
  // A = L L' with L = [2 0 0; 6 1 0; -8 5 3]. The strict upper triangle holds a marker that the
  // factor must neither read nor overwrite.
  std::vector<double> a = {4, 99, 99, 12, 37, 99, -16, -43, 98};
  ASSERT_TRUE(cholesky(&a, 3));
  expect_all_near(a, {2, 99, 99, 6, 1, 99, -8, 5, 3}, 1e-12, "factor");
  // A x = b for x = (1, -2, 0.5): b = A x.
  std::vector<double> b = {4 * 1 + 12 * -2 + -16 * 0.5, 12 * 1 + 37 * -2 + -43 * 0.5,
                           -16 * 1 + -43 * -2 + 98 * 0.5};
  cholesky_solve(a, 3, b.data());
  expect_all_near(b, {1, -2, 0.5}, 1e-12, "solution");
}

TEST(Cholesky, RefusesWhatIsNotPositiveDefinite) {
  struct Case {
    const char* name;
    std::vector<double> a;
    int n;
  } cases[] = {
      {"indefinite", {1, 2, 2, 1}, 2},         {"singular", {1, 1, 1, 1}, 2},
      {"negative diagonal", {-1, 0, 0, 1}, 2}, {"NaN", {1, 0, 0, NAN}, 2},
      {"infinite", {INFINITY, 0, 0, 1}, 2},
  };
  for (Case& c : cases) {
    std::vector<double> l = c.a, inverse;
    EXPECT_FALSE(cholesky(&l, c.n)) << c.name;
    EXPECT_FALSE(invert_spd(c.a, c.n, &inverse)) << c.name;
  }
}

TEST(InvertSpd, HilbertMatrixHasItsIntegerInverse) {
  const std::vector<double> h = {1,       1.0 / 2, 1.0 / 3, 1.0 / 2, 1.0 / 3,
                                 1.0 / 4, 1.0 / 3, 1.0 / 4, 1.0 / 5};
  std::vector<double> inverse;
  ASSERT_TRUE(invert_spd(h, 3, &inverse));
  expect_all_near(inverse, {9, -36, 30, -36, 192, -180, 30, -180, 180}, 1e-9, "inverse");
}

TEST(SolvePsd, WellPosedSystemIsSolvedExactly) {
  std::vector<double> b = {1, 0, 0};
  const std::vector<double> h = {1,       1.0 / 2, 1.0 / 3, 1.0 / 2, 1.0 / 3,
                                 1.0 / 4, 1.0 / 3, 1.0 / 4, 1.0 / 5};
  ASSERT_TRUE(solve_psd(h, 3, &b));
  expect_all_near(b, {9, -36, 30}, 1e-9, "first column of the inverse");
}

TEST(SolvePsd, CollinearColumnsGetTheMinimumNormSolution) {
  // Normal equations of y = 2 x with the column x given twice: every (b, 2 - b) fits; the
  // smallest ridge that factors picks one near the shortest, (1, 1), and fits exactly.
  std::vector<double> b = {20, 20};
  ASSERT_TRUE(solve_psd({10, 10, 10, 10}, 2, &b));
  EXPECT_NEAR(b[0] + b[1], 2.0, 1e-9);
  expect_all_near(b, {1, 1}, 1e-2, "split");
  // A zero matrix still answers (with zeros), and an empty system is trivially solved.
  std::vector<double> zero_rhs = {0, 0};
  ASSERT_TRUE(solve_psd({0, 0, 0, 0}, 2, &zero_rhs));
  expect_all_near(zero_rhs, {0, 0}, 0, "zero system");
  std::vector<double> none;
  EXPECT_TRUE(solve_psd({}, 0, &none));
}

TEST(SolvePsd, NonFiniteInputIsRefusedAndLeavesTheRightHandSide) {
  std::vector<double> b = {1, 2};
  EXPECT_FALSE(solve_psd({1, 0, 0, NAN}, 2, &b));
  EXPECT_FALSE(solve_psd({1, 0, 0, INFINITY}, 2, &b));
  expect_all_near(b, {1, 2}, 0, "right-hand side");
}

}  // namespace
