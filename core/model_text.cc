/*
 * Turns a fitted method into "key = value" lines and reads them back. The writer puts the method
 * id first, then settings, parameters, statistics and notes. The reader has no section marks to go
 * by, so it sorts each entry by its key and by whether its value parses as numbers.
 */
#include "core/model_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/key_value_text.h"
#include "core/solver_definition.h"

namespace orva {
namespace {

constexpr int kLineOverhead = 64;  // "key = " and the newline of any line we write
constexpr int kNumberBytes = 25;   // a formatted double and its separator

void append_numbers(std::string* text, const std::string& key, const std::vector<double>& v) {
  *text += key;
  *text += " =";
  for (double x : v) {
    *text += ' ';
    *text += format_number(x);
  }
  *text += '\n';
}

}  // namespace

std::string format_model_text(const MethodDescription& method, const Settings& settings,
                              const ParamMap& params, const ParamMap& stats,
                              const std::map<std::string, std::string>& notes) {
  std::string text = "method = ";
  text += method.id;
  text += '\n';
  for (const SettingDescription& s : method.settings) {
    auto it = settings.find(s.key);
    if (it == settings.end()) continue;
    text += s.key;
    text += " = ";
    text += format_setting_value(s, it->second);
    text += '\n';
  }
  for (const auto& [key, values] : params) {
    // Statistics are numeric lines, so read_model_text returns them among the params. Skipping
    // shared keys keeps an old value from being written beside the new one.
    if (stats.count(key) == 0) append_numbers(&text, key, values);
  }
  for (const auto& [key, values] : stats) append_numbers(&text, key, values);
  for (const auto& [key, note] : notes) {
    // A newline would start a new entry, so the note ends before it; "a#b" keeps only "a". Without
    // either character find_first_of gives npos and the length limit decides.
    std::string line = note.substr(0, std::min(note.find_first_of("#\n"), kMaxNoteLength));
    text += key + " = " + line + '\n';
  }
  return text;
}

int model_text_capacity(const MethodDescription& method, int max_values) {
  long long bytes = kLineOverhead + static_cast<long long>(std::strlen(method.id));
  bytes += static_cast<long long>(method.settings.size()) * kLineOverhead;
  // Each value is budgeted as if alone on its line, 89 bytes. Method "sma" with one setting and
  // max_values 4 gives 67 + 64 + 356 + 1 = 488.
  bytes += static_cast<long long>(max_values) * (kNumberBytes + kLineOverhead);
  bytes += 1;
  return bytes > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes);
}

Status read_model_text(const std::string& text, const MethodDescription& method, Settings* settings,
                       ModelText* model) {
  std::vector<KeyValue> entries;
  parse_key_values(text, &entries);  // a malformed line ends the usable part
  const std::string* id = find_value(entries, "method");
  if (id && *id != method.id) {
    model->other_method = true;
    return kOk;
  }
  model->names_method = id != nullptr;
  // Settings change on a copy, so a bad value returns with the caller's settings intact, though
  // model may already hold earlier entries.
  Settings updated = *settings;
  for (const KeyValue& kv : entries) {
    if (kv.key == "method") continue;
    const SettingDescription* setting = nullptr;
    for (const SettingDescription& s : method.settings) {
      if (kv.key == s.key) setting = &s;
    }
    if (setting) {
      if (!parse_setting_value(*setting, kv.value, &updated[setting->key])) return kBadSettings;
      continue;
    }
    std::vector<double> values;
    // A note made up only of numbers would land in params. For a repeated key the last entry
    // stays.
    if (parse_numbers(kv.value, &values)) {
      model->params[kv.key] = std::move(values);
    } else if (!kv.value.empty()) {
      model->notes[kv.key] = kv.value;
    }
  }
  *settings = std::move(updated);
  return kOk;
}

}  // namespace orva
