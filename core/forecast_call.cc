/*
 * Carries one forecast call from the caller's buffers back to them. The shape is checked first,
 * then a copy of the solver's settings and the model text go through read_model_text, and only
 * then is the method's shortest input tested, because it depends on those settings. Parameters
 * come from a fit plus calibration, or from the text on an update; both paths then share apply,
 * variance scaling and the final checks. Results stay in local vectors until the last check has
 * passed.
 */
#include "core/forecast_call.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/interval_calibration.h"
#include "core/model_text.h"
#include "core/solver_registry.h"

namespace orva {
namespace {

Status check_shape(const SolverDefinition& def, const ForecastCall& c) {
  const SolverLimits& l = def.limits;
  if (c.num_inputs <= 0 || c.input_len <= 0 || c.num_outputs <= 0 || c.forecast_len < 0) {
    return kBadArgument;
  }
  if (c.num_inputs < l.min_inputs || c.num_inputs > l.max_inputs) return kBadArgument;
  if (c.num_outputs < l.min_outputs || c.num_outputs > l.max_outputs) return kBadArgument;
  if (c.input_len < l.min_input_len || c.input_len > l.max_input_len) return kBadArgument;
  // Only a predictor has a forecast part. For the other kinds forecast_len must be 0, so their
  // output matrix spans just the input positions.
  if (def.method->kind == SolverKind::kPredictor) {
    if (c.forecast_len < l.min_forecast_len || c.forecast_len > l.max_forecast_len) {
      return kBadArgument;
    }
    if (c.num_outputs > c.num_inputs) return kBadArgument;
  } else {
    if (c.forecast_len != 0) return kBadArgument;
    if (def.method->kind == SolverKind::kFilter && c.num_outputs > c.num_inputs) {
      return kBadArgument;
    }
  }
  if (!c.inputs || !c.outputs || !c.variances) return kBadArgument;
  return kOk;
}

// Forecast stamps continue the input stamps at their typical (median) recent step.
void extend_date_time(int n, int f, std::vector<double>* stamps) {
  std::vector<double>& t = *stamps;
  if (n < 2 || f == 0) return;
  // One non-finite or non-increasing stamp anywhere in the input leaves all the forecast stamps as
  // they are, even though only the last 50 steps are used below.
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(t[i]) || (i > 0 && !(t[i] > t[i - 1]))) return;
  }
  const int steps = std::min(n - 1, 50);
  std::vector<double> d;
  for (int i = n - steps; i < n; ++i) d.push_back(t[i] - t[i - 1]);
  // The middle step resists gaps: stamps 0, 1, 2, 10 give steps 1, 1, 8, so the step is 1 and the
  // forecasts are stamped 11, 12. With an even count the upper middle one is taken.
  std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
  const double step = d[d.size() / 2];
  for (int h = 1; h <= f; ++h) {
    double v = t[n - 1] + h * step;
    // A finite stamp the caller supplied for a forecast position is kept.
    if (!std::isfinite(t[n - 1 + h]) && std::isfinite(v)) t[n - 1 + h] = v;
  }
}

}  // namespace

Status run_forecast(bool update, const ForecastCall& c) {
  SolverHandle def = SolverRegistry::instance().find(c.solver);
  if (!def) return kUnknownSolver;
  Status st = check_shape(*def, c);
  if (st != kOk) return st;
  const MethodDescription& method = *def->method;

  const size_t n = static_cast<size_t>(c.input_len);
  const size_t span = n + static_cast<size_t>(c.forecast_len);
  const size_t in_count = static_cast<size_t>(c.num_inputs) * n;
  const size_t out_count = static_cast<size_t>(c.num_outputs) * span;
  for (size_t i = 0; i < in_count; ++i) {
    if (!std::isfinite(c.inputs[i])) return kBadInput;
  }

  const bool has_text = c.model_param && c.model_param_len > 0;
  std::string text;
  if (has_text) {
    // The buffer may lack a terminator, so the search for one stops at model_param_len.
    text.assign(c.model_param, strnlen(c.model_param, static_cast<size_t>(c.model_param_len)));
  }
  Settings settings = def->settings;
  ModelText model;
  st = read_model_text(text, method, &settings, &model);
  if (st != kOk) return st;
  if (c.input_len < method.min_input_len(settings)) return kBadArgument;

  std::vector<double> known;
  MethodInput in;
  in.inputs = c.inputs;
  in.num_inputs = c.num_inputs;
  in.length = c.input_len;
  in.num_outputs = c.num_outputs;
  in.forecast_len = c.forecast_len;
  in.settings = &settings;
  in.stamps = c.date_time;
  // A target's known values arrive in the output buffer; its forecast_len is 0, so they are
  // num_outputs x input_len numbers.
  if (method.kind == SolverKind::kTarget) {
    known.assign(c.outputs, c.outputs + out_count);
    in.known = known.data();
  }

  ParamMap params;
  if (update) {
    if (!model.names_method) return kNoParameters;
    params = std::move(model.params);
  } else {
    st = method.fit(in, &params);
    if (st != kOk) return st;
    // Needs the fitted params, and adds the scale curves that scale_forecast_variances looks up
    // below. An update finds them in its text instead.
    calibrate_intervals(method, in, &params);
  }
  MethodOutput out;
  st = method.apply(in, params, &out);
  if (st != kOk) return st;
  // Must come before the scaling, which indexes the variances by output and span without checking
  // their size.
  if (out.values.size() != out_count || out.variances.size() != out_count) {
    return kNumericalFailure;
  }
  st = scale_forecast_variances(in, params, &out);
  if (st != kOk) return st;
  // Tested after the widening, since a large factor can push a finite variance to infinity.
  for (size_t i = 0; i < out_count; ++i) {
    if (!std::isfinite(out.values[i]) || !std::isfinite(out.variances[i]) ||
        out.variances[i] < 0.0) {
      return kNumericalFailure;
    }
  }

  std::string written;
  if (has_text) {
    written = format_model_text(method, settings, params, out.stats, out.notes);
    // The terminator counts: a text of 100 characters needs a model_param_len of at least 101.
    if (written.size() + 1 > static_cast<size_t>(c.model_param_len)) return kBufferTooSmall;
  }
  std::vector<double> stamps;
  if (c.date_time) {
    stamps.assign(c.date_time, c.date_time + span);
    extend_date_time(c.input_len, c.forecast_len, &stamps);
  }

  // Everything is computed; from here on nothing can fail.
  std::copy(out.values.begin(), out.values.end(), c.outputs);
  std::copy(out.variances.begin(), out.variances.end(), c.variances);
  if (c.date_time) std::copy(stamps.begin(), stamps.end(), c.date_time);
  if (has_text) std::memcpy(c.model_param, written.c_str(), written.size() + 1);
  return kOk;
}

}  // namespace orva
