/*
 * Builds the report and the settings form as plain text, and computes buffer sizes for them. Both
 * texts begin with header and show the model text's settings laid over a copy of the definition's,
 * falling back to the definition when the model text cannot be read. param_capacity gives a size
 * for the parameter text, report_capacity works from such a size, and copy_bounded cuts a finished
 * text to a caller's buffer.
 */
#include "core/solver_text.h"

#include <cstring>
#include <vector>

#include "core/interval_calibration.h"
#include "core/key_value_text.h"
#include "core/model_text.h"

namespace orva {
namespace {

constexpr int kHeaderBytes = 2048;  // fixed lines of either text, the solver name included
constexpr int kSettingLineBytes = 320;

std::string header(const SolverDefinition& def) {
  const SolverLimits& l = def.limits;
  std::string s = "Solver: " + def.name + "\n";
  s += "Method: " + std::string(def.method->title) + " (" + def.method->id + ")\n";
  s += "Kind: " + std::string(solver_kind_name(def.method->kind)) + "\n";
  s += "Input length: " + std::to_string(l.min_input_len) + " to " +
       std::to_string(l.max_input_len) + "\n";
  // A target solver's negative maximum is not shown: filters and target solvers both print 0.
  if (def.method->kind == SolverKind::kPredictor) {
    s += "Forecast length: " + std::to_string(l.min_forecast_len) + " to " +
         std::to_string(l.max_forecast_len) + "\n";
  } else {
    s += "Forecast length: 0\n";
  }
  s += "Inputs: " + std::to_string(l.min_inputs) + " to " + std::to_string(l.max_inputs) + "\n";
  s += "Outputs: " + std::to_string(l.min_outputs) + " to " + std::to_string(l.max_outputs) + "\n";
  return s;
}

std::string numbers_text(const std::vector<double>& values) {
  std::string s;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) s += ' ';
    s += format_number(values[i]);
  }
  return s;
}

}  // namespace

bool is_statistic_key(const std::string& key) {
  static const char* const kNames[] = {"n",   "sse",  "sigma2", "rmse", "mae",
                                       "aic", "aicc", "df",     "gcv",  "loglik"};
  size_t dot = key.rfind('.');
  // Only the part after the last dot counts: a key "x.rmse" is a statistic, "rmse.x" is not.
  std::string leaf = dot == std::string::npos ? key : key.substr(dot + 1);
  for (const char* name : kNames) {
    if (leaf == name) return true;
  }
  return false;
}

std::string model_report(const SolverDefinition& def, const std::string& model_text) {
  Settings settings = def.settings;
  ModelText model;
  bool settings_ok = read_model_text(model_text, *def.method, &settings, &model) == kOk;
  std::string s = header(def);
  // Drops whatever a failed read left in settings. The report goes on, since names_method alone
  // decides whether parameters are shown.
  if (!settings_ok) settings = def.settings;
  s += "Settings:\n";
  for (const SettingDescription& setting : def.method->settings) {
    s += "  " + std::string(setting.key) + " = " +
         format_setting_value(setting, settings[setting.key]) + " (" + setting.description + ")\n";
  }
  if (!model.names_method) {
    s += "Model: none (no fitted parameters of this method given)\n";
    return s;
  }
  s += "Parameters:\n";
  // Two passes over the same params split them into parameters here and statistics below.
  for (const auto& [key, values] : model.params) {
    if (!is_statistic_key(key)) s += "  " + key + " = " + numbers_text(values) + "\n";
  }
  s += "Fit statistics:\n";
  for (const auto& [key, values] : model.params) {
    if (is_statistic_key(key)) s += "  " + key + " = " + numbers_text(values) + "\n";
  }
  if (!model.notes.empty()) {
    s += "Model:\n";
    for (const auto& [key, note] : model.notes) s += "  " + key + " = " + note + "\n";
  }
  return s;
}

std::string settings_form(const SolverDefinition& def, const std::string& model_text) {
  Settings settings = def.settings;
  ModelText model;
  if (read_model_text(model_text, *def.method, &settings, &model) != kOk) {
    settings = def.settings;
  }
  std::string s = header(def);
  if (def.method->settings.empty()) {
    s += "Settings: none\n";
    return s;
  }
  s += "Settings (\"key = value\" lines in the model parameters override them):\n";
  for (const SettingDescription& setting : def.method->settings) {
    s += "  " + std::string(setting.key) + " = " +
         format_setting_value(setting, settings[setting.key]);
    s += setting.integer ? "; whole number " : "; number ";
    s += format_number(setting.min_value) + " to " + format_number(setting.max_value);
    if (setting.allows_auto) s += " or auto";
    // The default comes from the definition, not the method: with period = 12 in the file and 24
    // in the model text, this line shows 24 as current and 12 as default.
    s += "; default " + format_setting_value(setting, def.settings.at(setting.key));
    s += "; " + std::string(setting.description) + "\n";
  }
  return s;
}

// A count outside 1 to the solver's maximum becomes that maximum: with max_inputs 7, a num_inputs
// of 0 or 9 becomes 7, and 3 stays 3. The interval scale values are added to the method's own, so
// that both have room.
int param_capacity(const SolverDefinition& def, int num_inputs, int num_outputs) {
  if (num_inputs <= 0 || num_inputs > def.limits.max_inputs) num_inputs = def.limits.max_inputs;
  if (num_outputs <= 0 || num_outputs > def.limits.max_outputs) {
    num_outputs = def.limits.max_outputs;
  }
  int values = def.method->max_param_values(def.settings, num_inputs, num_outputs) +
               interval_scale_values(*def.method, num_outputs);
  return model_text_capacity(*def.method, values);
}

int report_capacity(const SolverDefinition& def, int param_capacity) {
  // Summed in long long so that doubling a large param_capacity cannot overflow int; the result is
  // capped at the largest int. Three settings and 1000 bytes give 2048 + 960 + 2000 = 5008.
  long long bytes = kHeaderBytes +
                    static_cast<long long>(def.method->settings.size()) * kSettingLineBytes +
                    2LL * param_capacity;
  return bytes > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes);
}

int settings_form_capacity(const SolverDefinition& def) {
  return kHeaderBytes + static_cast<int>(def.method->settings.size()) * kSettingLineBytes;
}

// Capacity 5 turns "Solver" into "Solv", and capacity 1 leaves just the terminator. The cut goes
// by bytes, so it can fall inside a multi-byte character of a UTF-8 name.
void copy_bounded(const std::string& text, char* buffer, int capacity) {
  size_t n = text.size();
  if (n > static_cast<size_t>(capacity - 1)) n = static_cast<size_t>(capacity - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace orva
