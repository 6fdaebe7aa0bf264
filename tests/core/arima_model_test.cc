// The ARIMA machinery of the auto_arima solver against R: exact log-likelihoods, error variances,
// forecasts and their standard errors for fixed coefficients, the seasonal difference choice,
// and the stepwise search on a series whose choice R has published.
#include "core/numeric/arima_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/numeric/arima_search.h"
#include "core/numeric/seasonal_tests.h"
#include "tests/core/fixtures/arima_reference.h"
#include "tests/core/fixtures/r_reference.h"

namespace {

using orva::ArimaCoefficients;
using orva::ArimaOrder;

std::vector<double> series_of(int which, bool log_series) {
  std::vector<double> y = which == 0   ? r_reference::kLakeHuron
                          : which == 1 ? r_reference::kAirPassengers
                                       : r_reference::kNile;
  if (log_series) {
    for (double& v : y) v = std::log(v);
  }
  return y;
}

TEST(ArimaModelTest, FixedCoefficientsGiveRsLikelihoodForecastsAndErrors) {
  for (const arima_reference::Case& c : arima_reference::kFixedModels) {
    const arima_reference::FixedModel& f = c.model;
    SCOPED_TRACE(f.label);
    const std::vector<double> y = series_of(c.series, f.log_series);
    ArimaOrder order;
    order.p = f.p;
    order.d = f.d;
    order.q = f.q;
    order.P = f.P;
    order.D = f.D;
    order.Q = f.Q;
    order.m = f.m;
    order.constant = f.has_mean;
    ArimaCoefficients coef;
    coef.ar = f.ar;
    coef.ma = f.ma;
    coef.sar = f.sar;
    coef.sma = f.sma;
    coef.mean = f.mean;
    const std::vector<double> w =
        orva::apply_differencing(y.data(), static_cast<int>(y.size()), f.d, f.D, f.m);
    // R treats the differencing by a large but finite prior variance on the integrated states,
    // which moves its figures for differenced models by a little; ours is the exact limit.
    const bool differenced = f.d + f.D > 0;
    const double ll = orva::arima_log_likelihood(order, coef, w);
    EXPECT_NEAR(ll, f.loglik, differenced ? 5e-3 : 1e-8);

    orva::ArmaFilterResult filtered;
    ASSERT_TRUE(orva::arma_filter(orva::expand_ar(coef.ar, coef.sar, f.m),
                                  orva::expand_ma(coef.ma, coef.sma, f.m), w, false, coef.mean,
                                  false, &filtered));
    const double sigma2 = filtered.ssq / filtered.count;
    EXPECT_NEAR(sigma2 / f.sigma2, 1.0, differenced ? 1e-3 : 1e-10);
    std::vector<double> mean, var;
    orva::arima_forecast(order, coef, y.data(), static_cast<int>(y.size()), filtered, 3, &mean,
                         &var);
    for (int h = 0; h < 3; ++h) {
      EXPECT_NEAR(mean[h], f.forecast[h], 1e-6 * std::fabs(f.forecast[h])) << h;
      EXPECT_NEAR(std::sqrt(sigma2 * var[h]) / f.standard_error[h], 1.0, differenced ? 1e-3 : 1e-8)
          << h;
    }
  }
}

TEST(ArimaModelTest, NonStationaryCoefficientsHaveNoLikelihood) {
  ArimaOrder order;
  order.p = 1;
  ArimaCoefficients coef;
  coef.ar = {1.05};
  EXPECT_TRUE(std::isnan(orva::arima_log_likelihood(order, coef, r_reference::kNile)));
}

TEST(ArimaModelTest, PolynomialsExpandAndRootsAreFound) {
  // (1 - 0.5B)(1 - 0.3B^4) = 1 - 0.5B - 0.3B^4 + 0.15B^5.
  EXPECT_EQ(orva::expand_ar({0.5}, {0.3}, 4), (std::vector<double>{0.5, 0, 0, 0.3, -0.15}));
  // (1 + 0.4B)(1 + 0.2B^2) = 1 + 0.4B + 0.2B^2 + 0.08B^3.
  const std::vector<double> ma = orva::expand_ma({0.4}, {0.2}, 2);
  ASSERT_EQ(ma.size(), 3u);
  EXPECT_NEAR(ma[2], 0.08, 1e-15);
  // (1 - B)(1 - B^3) = 1 - B - B^3 + B^4.
  EXPECT_EQ(orva::differencing_polynomial(1, 1, 3), (std::vector<double>{1, 0, 1, -1}));
  ArimaCoefficients c;
  c.ar = {0.5};     // root 2
  c.sma = {-0.81};  // 1 - 0.81 z^2 (m = 2): roots of modulus 1/0.9
  EXPECT_NEAR(orva::smallest_root_modulus(c, 2), 1.0 / 0.9, 1e-9);
}

TEST(ArimaModelTest, SeasonalDifferenceFollowsRsChoice) {
  const std::vector<double>& air = r_reference::kAirPassengers;
  const int n = static_cast<int>(air.size());
  EXPECT_EQ(orva::seasonal_differences(air.data(), n, 12),
            arima_reference::kAirSeasonalDifferences);
  // LakeHuron has no season of any length.
  const std::vector<double>& huron = r_reference::kLakeHuron;
  for (int m : {4, 7, 12}) {
    EXPECT_EQ(orva::seasonal_differences(huron.data(), static_cast<int>(huron.size()), m), 0) << m;
  }
  // Too short for two seasons: no seasonal difference.
  EXPECT_EQ(orva::seasonal_strength(air.data(), 20, 12), 0.0);
}

TEST(ArimaModelTest, StepwiseSearchFindsRsModelForAirPassengers) {
  const std::vector<double>& air = r_reference::kAirPassengers;
  orva::ArimaFit best;
  ASSERT_TRUE(orva::auto_arima(air.data(), static_cast<int>(air.size()), 12,
                               orva::ArimaSearchLimits(), &best));
  EXPECT_EQ(orva::arima_name(best.order), "ARIMA(2,1,1)(0,1,0)[12]");
  EXPECT_NEAR(best.aicc, arima_reference::kAirAutoArimaAicc, 1e-2);
}

}  // namespace
