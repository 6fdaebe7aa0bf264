/*
 * Turns the text of a definition file into a checked SolverDefinition, and converts single setting
 * values between text and number. parse_solver_definition first finds the name and the method,
 * because the method's kind decides the default limits and its settings decide which further keys
 * are known. It then lays the file's values over those defaults and checks the limits against each
 * other at the end, when they are final. The work happens in a local definition, so *def changes
 * on success alone.
 */
#include "core/solver_definition.h"

#include <algorithm>
#include <cmath>

namespace orva {
namespace {

constexpr int kMaxNameLength = 255;
constexpr int kMaxSeriesCount = 64;
constexpr int kLargestInputLen = 10000000;
constexpr int kLargestForecastLen = 100000;

// Forecast lengths start at 0 by their initializers: a filter keeps 0 and 0, a predictor gets 1 to
// 1000, and a target solver gets a maximum of -1. These pass the checks by kind in
// parse_solver_definition, so a file may leave them out.
SolverLimits default_limits(SolverKind kind) {
  SolverLimits l;
  l.min_input_len = 1;
  l.max_input_len = 1000000;
  l.min_inputs = 1;
  l.max_inputs = 7;
  l.min_outputs = 1;
  l.max_outputs = 1;
  switch (kind) {
    case SolverKind::kPredictor:
      l.min_forecast_len = 1;
      l.max_forecast_len = 1000;
      break;
    case SolverKind::kFilter:
      break;
    case SolverKind::kTarget:
      l.max_forecast_len = -1;
      break;
  }
  return l;
}

// The range test comes before the cast, since casting a double beyond int's range is undefined.
// With lo 1 and hi 64, "12.5" fails because its floor is 12, and "65" fails as above hi; *out then
// keeps its value.
bool parse_int(const std::string& text, int lo, int hi, int* out) {
  double v = 0.0;
  if (!parse_number(text, &v) || v != std::floor(v) || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

struct LimitKey {
  const char* key;
  int SolverLimits::*field;
  int lo;
  int hi;
};

const LimitKey kLimitKeys[] = {
    {"min_input_len", &SolverLimits::min_input_len, 1, kLargestInputLen},
    {"max_input_len", &SolverLimits::max_input_len, 1, kLargestInputLen},
    {"min_forecast_len", &SolverLimits::min_forecast_len, 0, kLargestForecastLen},
    {"max_forecast_len", &SolverLimits::max_forecast_len, -kLargestForecastLen,
     kLargestForecastLen},
    {"min_inputs", &SolverLimits::min_inputs, 1, kMaxSeriesCount},
    {"max_inputs", &SolverLimits::max_inputs, 1, kMaxSeriesCount},
    {"min_outputs", &SolverLimits::min_outputs, 1, kMaxSeriesCount},
    {"max_outputs", &SolverLimits::max_outputs, 1, kMaxSeriesCount},
};

bool valid_name(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  // As unsigned char, bytes from 0x80 up pass, so UTF-8 names are accepted; as negative signed
  // values they would fall below 0x20.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

bool parse_setting_value(const SettingDescription& setting, const std::string& text,
                         double* value) {
  if (setting.allows_auto && text == "auto") {
    *value = kAutoSetting;
    return true;
  }
  double v = 0.0;
  if (!parse_number(text, &v)) return false;
  if (v < setting.min_value || v > setting.max_value) return false;
  if (setting.integer && v != std::floor(v)) return false;
  *value = v;
  return true;
}

std::string format_setting_value(const SettingDescription& setting, double value) {
  if (setting.allows_auto && value == kAutoSetting) return "auto";
  return format_number(value);
}

bool parse_solver_definition(const std::string& text, SolverDefinition* def, std::string* error) {
  std::vector<KeyValue> entries;
  if (!parse_key_values(text, &entries)) {
    *error = "a line is not of the form key = value";
    return false;
  }
  const std::string* name = find_value(entries, "name");
  const std::string* method_id = find_value(entries, "method");
  if (!name || !valid_name(*name)) {
    *error = "missing or invalid name";
    return false;
  }
  if (!method_id) {
    *error = "missing method";
    return false;
  }
  const MethodDescription* method = find_method(*method_id);
  if (!method) {
    *error = "unknown method " + *method_id;
    return false;
  }
  SolverDefinition d;
  d.name = *name;
  d.method = method;
  d.limits = default_limits(method->kind);
  // Defaults go in first, so that method->min_input_len below sees a full set of settings.
  for (const SettingDescription& s : method->settings) d.settings[s.key] = s.default_value;

  for (const KeyValue& kv : entries) {
    if (kv.key == "name" || kv.key == "method") continue;
    bool known = false;
    for (const LimitKey& lk : kLimitKeys) {
      if (kv.key != lk.key) continue;
      known = true;
      if (!parse_int(kv.value, lk.lo, lk.hi, &(d.limits.*lk.field))) {
        *error = "bad value for " + kv.key;
        return false;
      }
    }
    for (const SettingDescription& s : method->settings) {
      if (kv.key != s.key) continue;
      known = true;
      if (!parse_setting_value(s, kv.value, &d.settings[s.key])) {
        *error = "bad value for " + kv.key;
        return false;
      }
    }
    if (!known) {
      *error = "unknown key " + kv.key;
      return false;
    }
  }
  SolverLimits& l = d.limits;
  // Needs the final settings, so it follows the loop. If the method needs 24 and the file says 10,
  // the minimum becomes 24, and a max_input_len of 20 then fails the comparison below.
  l.min_input_len = std::max(l.min_input_len, method->min_input_len(d.settings));
  switch (method->kind) {
    case SolverKind::kPredictor:
      if (l.min_forecast_len < 1 || l.max_forecast_len < l.min_forecast_len) {
        *error = "a predictor needs 1 <= min_forecast_len <= max_forecast_len";
        return false;
      }
      break;
    case SolverKind::kFilter:
      if (l.min_forecast_len != 0 || l.max_forecast_len != 0) {
        *error = "a filter has forecast lengths 0";
        return false;
      }
      break;
    case SolverKind::kTarget:
      if (l.min_forecast_len != 0 || l.max_forecast_len >= 0) {
        *error = "a target solver has min_forecast_len 0 and a negative max_forecast_len";
        return false;
      }
      break;
  }
  if (l.max_input_len < l.min_input_len || l.max_inputs < l.min_inputs ||
      l.max_outputs < l.min_outputs) {
    *error = "a minimum above its maximum";
    return false;
  }
  // Target solvers are exempt. A filter with min_outputs 3, max_outputs 4 and max_inputs 2 passes
  // the pair checks above but fails here.
  if (method->kind != SolverKind::kTarget && l.min_outputs > l.max_inputs) {
    *error = "more outputs required than inputs allowed";
    return false;
  }
  *def = std::move(d);
  return true;
}

}  // namespace orva
