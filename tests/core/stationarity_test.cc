// KPSS, the differencing decision, the stationarity check and Yule-Walker against R.
#include "core/numeric/stationarity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/fixtures/r_reference.h"

namespace {

using orva::kpss_statistic;
using orva::needs_difference;

// The result is one shorter than y; an empty or single-value series gives an empty result, as the
// loop starts at 1.
std::vector<double> steps(const std::vector<double>& y) {
  std::vector<double> d;
  for (size_t t = 1; t < y.size(); ++t) d.push_back(y[t] - y[t - 1]);
  return d;
}

// t runs from 1 to n, not from 0, to give the same series as the R call behind the reference
// value.
std::vector<double> sine(int n) {
  std::vector<double> y;
  for (int t = 1; t <= n; ++t) y.push_back(std::sin(2.1 * t));
  return y;
}

TEST(Kpss, StatisticMatchesUrca) {
  // urca::ur.kpss(x, type = "mu", use.lag = L)@teststat
  const std::vector<double> wave = sine(100);
  struct Case {
    const char* name;
    const std::vector<double>& series;
    int lags;
    double r_statistic;
  } cases[] = {
      {"Nile", r_reference::kNile, 0, 2.52645645492088},
      {"Nile", r_reference::kNile, 2, 1.31522646317767},
      {"Nile", r_reference::kNile, 8, 0.681513527775293},
      {"LakeHuron", r_reference::kLakeHuron, 0, 3.07239013833309},
      {"LakeHuron", r_reference::kLakeHuron, 2, 1.22121856939499},
      {"LakeHuron", r_reference::kLakeHuron, 8, 0.601714953966635},
      {"AirPassengers", r_reference::kAirPassengers, 0, 12.3658760957992},
      {"AirPassengers", r_reference::kAirPassengers, 2, 4.34228679711413},
      {"AirPassengers", r_reference::kAirPassengers, 8, 1.65131223541651},
      {"sin(2.1 t), t = 1..100", wave, 2, 0.346022952632254},
  };
  for (const Case& c : cases) {
    const double s = kpss_statistic(c.series.data(), static_cast<int>(c.series.size()), c.lags);
    // The tolerance is relative, as the statistics run from about 0.35 to 12.4: it is about
    // 3.5e-10 for the wave and 1.2e-8 for AirPassengers without lags.
    EXPECT_NEAR(s, c.r_statistic, 1e-9 * c.r_statistic) << c.name << " with " << c.lags << " lags";
  }
}

TEST(Kpss, DifferencingDecisionAgreesWithNdiffs) {
  // forecast::ndiffs(x, test = "kpss") is 1 for the three series and 0 for the steps of
  // AirPassengers; a constant series and a stationary wave need none.
  const std::vector<double> air_steps = steps(r_reference::kAirPassengers);
  // The case table holds references, so these series are named variables that live as long as the
  // table.
  const std::vector<double> constant(50, 3.0), wave = sine(100);
  struct Case {
    const char* name;
    const std::vector<double>& series;
    bool difference;
  } cases[] = {
      {"Nile", r_reference::kNile, true},
      {"LakeHuron", r_reference::kLakeHuron, true},
      {"AirPassengers", r_reference::kAirPassengers, true},
      {"steps of AirPassengers", air_steps, false},
      {"constant", constant, false},
      {"sine", wave, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(needs_difference(c.series.data(), static_cast<int>(c.series.size())), c.difference)
        << c.name;
  }
  // All deviations from the mean are zero here, which would make the statistic 0 / 0. Exactly 0 is
  // required, and a NaN would fail this comparison.
  EXPECT_EQ(kpss_statistic(constant.data(), 50, 3), 0.0);
}

// The process is stationary when all roots of 1 - phi_1 z - phi_2 z^2 - ... lie outside the unit
// circle. An empty phi has no roots and passes, while phi_1 = 1 puts the root on the circle and
// must fail. For {0, 0, 0.9} the roots have modulus 0.9^(-1/3), about 1.04.
TEST(StationaryAr, RootsInsideOrOutsideTheUnitCircle) {
  struct Case {
    std::vector<double> phi;
    bool stationary;
  } cases[] = {
      {{}, true},
      {{0.5}, true},
      {{-0.99}, true},
      {{1.0}, false},
      {{0.5, -0.3}, true},
      {{1.2, -0.1}, false},  // 1 - 1.2 z + 0.1 z^2 has a root at 0.90
      {{0.2, 0.79}, true},
      {{0.2, 0.81}, false},  // phi_1 + phi_2 < 1 decides here
      {{0.0, 0.0, 0.9}, true},
  };
  for (const Case& c : cases) {
    // The message reads phi[0] only when there is one, because the first case has no coefficients.
    EXPECT_EQ(orva::is_stationary_ar(c.phi), c.stationary)
        << "phi_1 = " << (c.phi.empty() ? 0.0 : c.phi[0]) << ", order " << c.phi.size();
  }
}

TEST(YuleWalker, MatchesArYw) {
  // ar.yw(LakeHuron, order.max = 2, aic = FALSE): coefficients, and var.pred without R's
  // n / (n - 3) correction.
  const std::vector<double>& y = r_reference::kLakeHuron;
  double innovation = 0.0;
  const std::vector<double> phi =
      orva::yule_walker(y.data(), static_cast<int>(y.size()), 2, &innovation);
  // A fatal check, since the lines below index both coefficients.
  ASSERT_EQ(phi.size(), 2u);
  EXPECT_NEAR(phi[0], 1.05382487975522, 1e-9);
  EXPECT_NEAR(phi[1], -0.26675162762713, 1e-9);
  EXPECT_NEAR(innovation, 0.491993018934706, 1e-9);
  // phi_1 above 1 does not by itself make an AR(2) non-stationary: here phi_1 + phi_2 is about
  // 0.787, phi_2 - phi_1 is about -1.32, both below 1, and |phi_2| is below 1.
  EXPECT_TRUE(orva::is_stationary_ar(phi));
}

}  // namespace
