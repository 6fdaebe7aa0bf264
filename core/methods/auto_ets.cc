// Auto ETS: the exponential smoothing state-space model chosen by AICc among the admissible
// forms (see ets_estimate.h), each fitted by likelihood over the most recent fit_window points,
// with the season from the period setting (auto: the time stamps or the autocorrelations; none
// on fewer than two seasons). The parameters are the form (error_type 0 additive, 1
// multiplicative; trend_type 0 none, 1 additive, 2 damped; season_type 0 none, 1 additive,
// 2 multiplicative), the weights, and the initial states at the start of the window (level0,
// trend0, and season0: the seasonal states of the window's first season, element i for the
// positions i modulo the period of the input). Applying them runs the model over the
// window; positions before it repeat the observation. Variances: the one-step error variance
// in-sample (sigma2, times mu^2 for multiplicative errors), the closed forms or the fixed-seed
// simulation of ets_model.h for the forecasts.
#include <cmath>
#include <string>

#include "core/interval_calibration.h"
#include "core/methods/method_support.h"
#include "core/methods/methods.h"
#include "core/methods/season_support.h"
#include "core/numeric/ets_estimate.h"
#include "core/numeric/ets_model.h"

namespace orva {
namespace {

// clang-format off
const SettingDescription kFitWindow = {"fit_window", 10, 10000000, 5000, true, false,
    "most recent points the model is chosen and fitted on"};
// clang-format on
const SettingDescription kPeriod = period_setting(1);

// Two full seasons; shorter series choose among the forms without season.
int season_need(int period) { return 2 * period; }

Status fit(const MethodInput& in, ParamMap* params) {
  const int start = window_start(in.length, static_cast<int>(in.setting("fit_window")));
  const int n = in.length - start;
  for (int o = 0; o < in.num_outputs; ++o) {
    const double* y = in.series(o) + start;
    const int period = season_to_fit(in, o, season_need);
    bool positive = true;
    for (int t = 0; t < n && positive; ++t) positive = y[t] > 0.0;
    EtsFitResult best;
    if (!ets_choose(ets_candidates(period, positive), y, n, &best)) return kNumericalFailure;
    const EtsModel& m = best.model;
    put_season(params, o, period);  // the season searched, whether or not the model has one
    (*params)[output_key(o, "error_type")] = {m.form.multiplicative_error ? 1.0 : 0.0};
    (*params)[output_key(o, "trend_type")] = {static_cast<double>(m.form.trend)};
    (*params)[output_key(o, "season_type")] = {static_cast<double>(m.form.season)};
    (*params)[output_key(o, "alpha")] = {m.alpha};
    if (m.form.has_trend()) (*params)[output_key(o, "beta")] = {m.beta};
    if (m.form.has_season()) (*params)[output_key(o, "gamma")] = {m.gamma};
    if (m.form.trend == EtsTrend::kDamped) (*params)[output_key(o, "phi")] = {m.phi};
    (*params)[output_key(o, "level0")] = {m.level};
    if (m.form.has_trend()) (*params)[output_key(o, "trend0")] = {m.trend};
    if (m.form.has_season()) {
      // Stored by position in the input modulo the period, so that a later window (an update
      // on a longer series) starts in the right phase of the season.
      std::vector<double> by_position(m.season.size());
      for (size_t j = 0; j < m.season.size(); ++j) {
        by_position[(start + j) % m.season.size()] = m.season[j];
      }
      (*params)[output_key(o, "season0")] = by_position;
    }
  }
  return kOk;
}

// The model stored for output o; false when a parameter is missing or out of its range.
bool read_model(const MethodInput& in, const ParamMap& params, int o, int start, EtsModel* m,
                int* searched) {
  double error = 0, trend = 0, season = 0;
  int& period = *searched;
  if (!season_to_apply(in, params, o, &period) ||
      !get_param(params, output_key(o, "error_type"), 0, 1, &error) ||
      !get_param(params, output_key(o, "trend_type"), 0, 2, &trend) ||
      !get_param(params, output_key(o, "season_type"), 0, 2, &season) ||
      error != std::floor(error) || trend != std::floor(trend) || season != std::floor(season)) {
    return false;
  }
  m->form.multiplicative_error = error == 1;
  m->form.trend = static_cast<EtsTrend>(static_cast<int>(trend));
  m->form.season = static_cast<EtsSeason>(static_cast<int>(season));
  m->form.period = m->form.has_season() ? period : 1;
  if (m->form.has_season() && period < 2) return false;
  if (!get_param(params, output_key(o, "alpha"), 0.0, 1.0, &m->alpha) ||
      !get_param(params, output_key(o, "level0"), -HUGE_VAL, HUGE_VAL, &m->level)) {
    return false;
  }
  if (m->form.has_trend() &&
      (!get_param(params, output_key(o, "beta"), 0.0, 1.0, &m->beta) ||
       !get_param(params, output_key(o, "trend0"), -HUGE_VAL, HUGE_VAL, &m->trend))) {
    return false;
  }
  if (m->form.trend == EtsTrend::kDamped &&
      !get_param(params, output_key(o, "phi"), 0.0, 1.0, &m->phi)) {
    return false;
  }
  if (m->form.has_season()) {
    if (!get_param(params, output_key(o, "gamma"), 0.0, 1.0, &m->gamma)) return false;
    auto it = params.find(output_key(o, "season0"));
    if (it == params.end() || static_cast<int>(it->second.size()) != m->form.period) return false;
    // The window's first season, from the states stored by position in the input.
    const int p = m->form.period;
    m->season.resize(p);
    for (int j = 0; j < p; ++j) m->season[j] = it->second[(start + j) % p];
  }
  return true;
}

Status apply(const MethodInput& in, const ParamMap& params, MethodOutput* out) {
  const int start = window_start(in.length, static_cast<int>(in.setting("fit_window")));
  const int n = in.length - start;
  size_output(in, out);
  for (int o = 0; o < in.num_outputs; ++o) {
    EtsModel m;
    int searched = 1;
    if (!read_model(in, params, o, start, &m, &searched)) return kNoParameters;
    const double* y = in.series(o) + start;
    EtsRun run;
    if (!ets_run(m, y, n, true, &run)) return kNumericalFailure;
    const double sigma2 = ets_sigma2(m.form, run);
    double* values = output_values(in, out, o);
    double* variances = output_variances(in, out, o);
    const bool relative = m.form.multiplicative_error;
    for (int t = 0; t < in.length; ++t) {
      const double mu = t < start ? in.series(o)[t] : run.fitted[t - start];
      values[t] = mu;
      variances[t] = relative ? sigma2 * mu * mu : sigma2;
    }
    ets_forecast(m, run, sigma2, in.forecast_len, values + in.length, variances + in.length,
                 in.checking);
    const int k = ets_parameter_count(m.form);
    const double m2ll = ets_minus_two_loglik(m.form, run);
    put_stat(out, o, "n", n);
    put_stat(out, o, "sse", run.sse);
    put_stat(out, o, "sigma2", sigma2);
    put_stat(out, o, "loglik", -0.5 * m2ll);
    put_stat(out, o, "aic", m2ll + 2.0 * k);
    if (n - k - 1 > 0) put_stat(out, o, "aicc", m2ll + 2.0 * k + 2.0 * k * (k + 1.0) / (n - k - 1));
    out->notes[output_key(o, "model")] = m.form.name();
    put_season_note(in, o, searched, out);
  }
  return kOk;
}

// The smallest form, ETS(A,N,N), estimates alpha, the level and the error variance.
int min_len(const Settings&) { return 4; }

// Form, season, four weights, two states and a season of states, six statistics and two notes.
int max_values(const Settings&, int, int num_outputs) {
  return num_outputs * (14 + kLongestSeason + 2 * kNoteValues);
}

}  // namespace

const MethodDescription& auto_ets_method() {
  static const MethodDescription info = {"auto_ets",
                                         "Automatic exponential smoothing (ETS by AICc)",
                                         SolverKind::kPredictor,
                                         {kPeriod, kFitWindow, interval_origins_setting()},
                                         min_len,
                                         max_values,
                                         fit,
                                         apply};
  return info;
}

}  // namespace orva
