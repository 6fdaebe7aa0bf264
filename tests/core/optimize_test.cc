// The derivative-free minimisers against functions whose minima are known.
#include "core/numeric/optimize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using orva::minimize_scalar;
using orva::nelder_mead;

TEST(NelderMead, FindsKnownMinima) {
  struct Case {
    const char* name;
    // The objective is minimised from the start point, and the minimum is known in closed form for
    // each case.
    orva::Objective f;
    std::vector<double> start;
    std::vector<double> minimum;
    double step;
  } cases[] = {
      {"Rosenbrock",
       [](const std::vector<double>& x) {
         // Both squares vanish at (1, 1), so the least value is 0. It lies in a curved, narrow
         // valley that the search must follow.
         return 100 * std::pow(x[1] - x[0] * x[0], 2) + std::pow(1 - x[0], 2);
       },
       {-1.2, 1.0},
       {1.0, 1.0},
       0.5},
      {"badly scaled quadratic",
       [](const std::vector<double>& x) {
         // The curvatures differ by a factor of a million, from 1e4 down to 0.01, so one step size
         // can't suit all three directions.
         return std::pow(x[0] - 1, 2) + 1e4 * std::pow(x[1] + 2, 2) + 0.01 * std::pow(x[2] - 3, 2);
       },
       {0, 0, 0},
       {1, -2, 3},
       1.0},
      {"one dimension",
       [](const std::vector<double>& x) { return std::cosh(x[0] - 0.7); },
       {5.0},
       {0.7},
       1.0},
  };
  for (Case& c : cases) {
    std::vector<double> x = c.start;
    const double value = nelder_mead(c.f, &x, c.step, 1e-14, 20000);
    // The point gets a wider tolerance than the value, because a flat direction hides errors: x[2]
    // off by 1e-3 changes the quadratic by only 1e-8.
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], c.minimum[i], 1e-3) << c.name << i;
    EXPECT_NEAR(value, c.f(c.minimum), 1e-6) << c.name;
    EXPECT_EQ(value, c.f(x)) << c.name << ": the value returned is the point's";
  }
}

TEST(NelderMead, RejectedPointsAreNeverTheAnswer) {
  // The unconstrained minimum (-1, 0) lies in the rejected half-plane x < 0 (infinity there,
  // NaN on a strip of it): the search must end on the feasible side, near the boundary.
  auto f = [](const std::vector<double>& x) -> double {
    // NaN compares false with everything, so a plain "is it smaller" test can't rank it. The
    // search has to treat it as worse than a finite value.
    if (x[0] < -0.5) return NAN;
    if (x[0] < 0) return HUGE_VAL;
    return std::pow(x[0] + 1, 2) + x[1] * x[1];
  };
  std::vector<double> x = {2.0, 1.0};
  const double value = nelder_mead(f, &x, 1.0, 1e-12, 5000);
  EXPECT_GE(x[0], 0.0);
  EXPECT_NEAR(x[0], 0.0, 1e-3);
  EXPECT_NEAR(x[1], 0.0, 1e-3);
  // On the boundary at (0, 0) the value is (0 + 1)^2 = 1.
  EXPECT_NEAR(value, 1.0, 1e-3);
}

TEST(NelderMead, StopsWithinItsBudgetWhenThereIsNoMinimum) {
  int calls = 0;
  // The counter is captured by reference, so copies of the function still count into the same
  // variable.
  auto unbounded = [&](const std::vector<double>& x) {
    ++calls;
    return -(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  };
  std::vector<double> x = {0.1, 0.2, 0.3};
  const double value = nelder_mead(unbounded, &x, 1.0, 1e-12, 300);
  // One iteration past the budget can cost at most a reflection, an expansion or contraction and
  // a shrink of the other d points.
  EXPECT_LE(calls, 300 + 3 + 1);
  // The start is worth -(0.01 + 0.04 + 0.09) = -0.14, so passing -1 shows that the search moved
  // well downhill before stopping.
  EXPECT_LT(value, -1.0);
}

TEST(MinimizeScalar, FindsKnownMinima) {
  struct Case {
    const char* name;
    std::function<double(double)> f;
    double lo, hi, minimum, tolerance;
  } cases[] = {
      {"parabola", [](double x) { return (x - 2) * (x - 2) + 1; }, 0, 5, 2, 1e-6},
      {"x log x", [](double x) { return x * std::log(x); }, 0.1, 3, std::exp(-1.0), 1e-6},
      {"cosine", [](double x) { return std::cos(x); }, 0, 2 * M_PI, M_PI, 1e-6},
      {"increasing: the lower end", [](double x) { return x; }, 1, 3, 1, 1e-6},
      {"decreasing: the upper end", [](double x) { return -std::exp(x); }, -2, 0.5, 0.5, 1e-6},
      {"NaN to the left", [](double x) -> double { return x < 1 ? NAN : (x - 1.5) * (x - 1.5); }, 0,
       3, 1.5, 1e-5},
  };
  for (const Case& c : cases) {
    // Starts as NaN, so a minimiser that never sets the point fails the checks below.
    double x = NAN;
    const double value = minimize_scalar(c.f, c.lo, c.hi, 1e-10, &x);
    EXPECT_NEAR(x, c.minimum, c.tolerance) << c.name;
    // The ends are allowed, since a monotonic function has its minimum exactly there.
    EXPECT_GE(x, c.lo) << c.name;
    EXPECT_LE(x, c.hi) << c.name;
    EXPECT_NEAR(value, c.f(c.minimum), 1e-9) << c.name;
  }
}

}  // namespace
