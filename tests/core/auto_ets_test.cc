// Auto ETS: the likelihood against R's for R's fitted models, the model chosen on series of known
// structure, and an update that reproduces the calculation from the parameter text.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/numeric/ets_estimate.h"
#include "core/numeric/ets_model.h"
#include "tests/core/core_test_support.h"
#include "tests/core/fixtures/r_ets_reference.h"
#include "tests/core/fixtures/r_reference.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using orva::EtsModel;
using orva::EtsModelForm;
using orva::EtsRun;
using orva::EtsSeason;
using orva::EtsTrend;
using orva_test::Call;
using orva_test::param_number;

EtsModel model_of(const r_ets_reference::Fit& f) {
  EtsModel m;
  const std::string form = f.form;  // "ETS(E,T,S)"
  m.form.multiplicative_error = form[4] == 'M';
  m.form.trend = form.find(",Ad,") != std::string::npos ? EtsTrend::kDamped
                 : form[6] == 'A'                       ? EtsTrend::kAdditive
                                                        : EtsTrend::kNone;
  const char season = form[form.size() - 2];
  m.form.season = season == 'M'   ? EtsSeason::kMultiplicative
                  : season == 'A' ? EtsSeason::kAdditive
                                  : EtsSeason::kNone;
  m.form.period = f.season.empty() ? 1 : static_cast<int>(f.season.size());
  m.alpha = f.alpha;
  m.beta = f.beta;
  m.gamma = f.gamma;
  m.phi = f.phi;
  m.level = f.level;
  m.trend = f.trend;
  // R lists the newest seasonal state first; ours are in time order from the first position.
  m.season.assign(f.season.rbegin(), f.season.rend());
  return m;
}

// R's fits of three forms and the series they were fitted on.
struct RFitCase {
  const r_ets_reference::Fit* fit;
  const std::vector<double>* y;
};
const RFitCase kRFits[] = {
    {&r_ets_reference::kAirMam, &r_reference::kAirPassengers},
    {&r_ets_reference::kHuronAadn, &r_reference::kLakeHuron},
    {&r_ets_reference::kNileMnn, &r_reference::kNile},
};

TEST(AutoEtsLikelihoodTest, MatchesRsForRsFittedModels) {
  for (const RFitCase& c : kRFits) {
    const EtsModel m = model_of(*c.fit);
    EXPECT_EQ(m.form.name(), c.fit->form);
    EtsRun run;
    const int n = static_cast<int>(c.y->size());
    ASSERT_TRUE(orva::ets_run(m, c.y->data(), n, false, &run)) << c.fit->form;
    // Ours keeps the Gaussian constants that R's leaves out.
    const double constants = n * std::log(2.0 * kPi / n) + n;
    const double r_style = -0.5 * (orva::ets_minus_two_loglik(m.form, run) - constants);
    EXPECT_NEAR(r_style, c.fit->loglik, 1e-6 * std::fabs(c.fit->loglik)) << c.fit->form;
  }
}

TEST(AutoEtsLikelihoodTest, MultiplicativeErrorLikelihoodHoldsAtExtremeScales) {
  // Scaling the data and the level and trend by c leaves the relative errors as they are and
  // adds n log c to the sum of log mu: 2 n log c to minus twice the log-likelihood. At 1e+-100
  // a running product of the means leaves the doubles within a few steps; at 1e+-300 each mean
  // is itself out of the range where such a product could be formed.
  for (const RFitCase& c : kRFits) {
    const EtsModel m = model_of(*c.fit);
    if (!m.form.multiplicative_error) continue;
    const int n = static_cast<int>(c.y->size());
    EtsRun run;
    ASSERT_TRUE(orva::ets_run(m, c.y->data(), n, false, &run)) << c.fit->form;
    const double base = orva::ets_minus_two_loglik(m.form, run);
    for (double scale : {1e-300, 1e-100, 1e100, 1e300}) {
      EtsModel scaled = m;
      scaled.level *= scale;
      scaled.trend *= scale;
      std::vector<double> y = *c.y;
      for (double& v : y) v *= scale;
      EtsRun scaled_run;
      ASSERT_TRUE(orva::ets_run(scaled, y.data(), n, false, &scaled_run)) << scale;
      const double expected = base + 2.0 * n * std::log(scale);
      EXPECT_NEAR(orva::ets_minus_two_loglik(m.form, scaled_run), expected,
                  1e-9 * std::fabs(expected))
          << c.fit->form << " at " << scale;
    }
  }
}

TEST(AutoEtsLikelihoodTest, FitIsAtLeastAsLikelyAsRsForTheSameForm) {
  const r_ets_reference::Fit& r = r_ets_reference::kAirMam;
  const std::vector<double>& y = r_reference::kAirPassengers;
  orva::EtsFitResult fit;
  ASSERT_TRUE(orva::ets_estimate(model_of(r).form, y.data(), static_cast<int>(y.size()), &fit));
  const int n = static_cast<int>(y.size());
  const double r_minus_two = -2.0 * r.loglik + n * std::log(2.0 * kPi / n) + n;
  EXPECT_LE(fit.minus_two_loglik, r_minus_two + 1.0);
}

class AutoEtsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orva_test::open_default_solvers()); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

// The note "key = text" of a model text, or empty.
std::string note(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key + " = ");
  if (at == std::string::npos) return {};
  const size_t begin = at + key.size() + 4;
  return text.substr(begin, text.find('\n', begin) - begin);
}

std::vector<double> random_walk(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> step(0.0, 1.0);
  std::vector<double> y = {100.0};
  for (int t = 1; t < n; ++t) y.push_back(y.back() + step(rng));
  return y;
}

TEST_F(AutoEtsTest, ChoosesTheStructureOfKnownSeries) {
  // The airline series: growing trend with a season that grows with the level.
  Call air("Auto ETS", r_reference::kAirPassengers, 12);
  ASSERT_EQ(air.calculate(), 1);
  std::string text = air.param_text();
  EXPECT_EQ(param_number(text, "out1.period"), 12) << text;
  EXPECT_EQ(param_number(text, "out1.season_type"), 2) << text;  // multiplicative
  EXPECT_EQ(note(text, "out1.model").back(), ')');
  EXPECT_EQ(note(text, "out1.model").substr(note(text, "out1.model").size() - 3), ",M)") << text;
  EXPECT_EQ(orva_test::param_numbers(text, "out1.season0").size(), 12u);

  // Random walks: the automatic season finds none, so the model has none.
  for (unsigned seed = 1; seed <= 3; ++seed) {
    Call walk("Auto ETS", random_walk(300, seed), 10);
    ASSERT_EQ(walk.calculate(), 1);
    text = walk.param_text();
    EXPECT_EQ(param_number(text, "out1.period"), 1) << text;
    EXPECT_EQ(param_number(text, "out1.season_type"), 0) << text;
    EXPECT_EQ(note(text, "out1.model").substr(note(text, "out1.model").size() - 3), ",N)") << text;
  }

  // A series with zeros or negative values never gets a multiplicative form.
  std::vector<double> signed_series = random_walk(200, 9);
  for (double& v : signed_series) v -= 100.0;
  Call signed_call("Auto ETS", signed_series, 4);
  ASSERT_EQ(signed_call.calculate(), 1);
  EXPECT_EQ(param_number(signed_call.param_text(), "out1.error_type"), 0);
}

TEST_F(AutoEtsTest, UpdateReproducesTheCalculationWithoutRefitting) {
  for (const std::vector<double>* y : {&r_reference::kAirPassengers, &r_reference::kLakeHuron}) {
    Call c("Auto ETS", *y, 24);
    ASSERT_EQ(c.calculate(), 1);
    const std::string fitted = c.param_text();
    const std::vector<double> values = c.outputs, variances = c.variances;
    c.reset_outputs();
    ASSERT_EQ(c.update(), 1);
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_NEAR(c.outputs[i], values[i], 1e-9 * std::fabs(values[i])) << i;
      // Simulated variances too: the simulation has a fixed seed.
      EXPECT_NEAR(c.variances[i], variances[i], 1e-9 * variances[i]) << i;
    }
    EXPECT_EQ(c.param_text(), fitted);
    // The model report names the model.
    std::vector<char> report(NXSolverMaxReportLen("Auto ETS", 1, c.input_len, 1, 24), '\0');
    ASSERT_EQ(
        NXSolverModelReport("Auto ETS", static_cast<int>(report.size()), report.data(), 0, nullptr,
                            static_cast<int>(fitted.size()) + 1, fitted.c_str(), 0, nullptr),
        1);
    EXPECT_NE(std::string(report.data()).find("Model:\n  out1.model = ETS("), std::string::npos)
        << report.data();
    // Variances grow with the horizon and start at the one-step variance.
    const int n = c.input_len;
    EXPECT_GT(c.variance(0, n + 23), c.variance(0, n));
  }
}

TEST_F(AutoEtsTest, ShortSeriesChooseAmongFormsWithoutSeason) {
  std::vector<double> y(r_reference::kAirPassengers.begin(),
                        r_reference::kAirPassengers.begin() + 20);
  Call c("Auto ETS", y, 6);
  c.set_param_text("period = 12\n");
  ASSERT_EQ(NXSolverMinInputLen("Auto ETS"), 4);
  ASSERT_EQ(c.calculate(), 1);
  const std::string text = c.param_text();
  EXPECT_EQ(param_number(text, "out1.period"), 1) << text;
  EXPECT_EQ(param_number(text, "out1.season_type"), 0) << text;
  EXPECT_NE(note(text, "out1.season").find("needs more data"), std::string::npos) << text;
}

TEST_F(AutoEtsTest, UpdateOnALongerSeriesKeepsTheSeasonalPhase) {
  // A fit window shorter than the series: the window of an update on more data starts later,
  // at another position in the season, and must still see the season in phase.
  std::vector<double> y;
  for (int t = 0; t < 130; ++t) y.push_back(50 + 10 * std::sin(2 * kPi * t / 12) + 0.05 * t);
  Call c("Auto ETS", std::vector<double>(y.begin(), y.begin() + 125), 5);
  c.set_param_text("period = 12\nfit_window = 100\n");
  ASSERT_EQ(c.calculate(), 1);
  ASSERT_GT(param_number(c.param_text(), "out1.season_type"), 0) << c.param_text();
  Call longer("Auto ETS", y, 5);
  longer.set_param_text(c.param_text());
  ASSERT_EQ(longer.update(), 1);
  for (int h = 0; h < 5; ++h) {
    const int t = 130 + h;
    const double truth = 50 + 10 * std::sin(2 * kPi * t / 12) + 0.05 * t;
    EXPECT_NEAR(longer.value(0, t), truth, 1.0) << h;
  }
}

}  // namespace
