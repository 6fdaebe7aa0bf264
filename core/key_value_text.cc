/*
 * Reads and writes the line-based text of keys and numbers. parse_key_values splits the text into
 * raw entries, find_value picks one, and the number parsers turn its value into doubles;
 * format_number is the way back.
 */
#include "core/key_value_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orva {
namespace {

std::string trim(const std::string& s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(begin, end - begin);
}

// The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
bool is_key_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

}  // namespace

bool parse_key_values(const std::string& text, std::vector<KeyValue>* entries) {
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = trim(line);
    if (line.empty()) continue;
    // The first '=' splits the line, so "a = b = c" gives key "a" and value "b = c".
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    KeyValue kv{trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
    if (kv.key.empty()) return false;
    for (char c : kv.key) {
      if (!is_key_char(c)) return false;
    }
    entries->push_back(std::move(kv));
  }
  return true;
}

const std::string* find_value(const std::vector<KeyValue>& entries, const std::string& key) {
  const std::string* found = nullptr;
  for (const KeyValue& kv : entries) {
    // No early exit: a later duplicate overrides an earlier one.
    if (kv.key == key) found = &kv.value;
  }
  return found;
}

bool parse_numbers(const std::string& text, std::vector<double>* values) {
  values->clear();
  const char* p = text.c_str();
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == ',' || *p == '\r') ++p;
    if (*p == '\0') break;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    // Catches text that is no number, and also "inf", "nan" and overflow such as "1e999".
    if (end == p || !std::isfinite(v)) return false;
    // A number must end at a separator, so "1.5x" and "1;2" fail.
    if (*end != '\0' && *end != ' ' && *end != '\t' && *end != ',' && *end != '\r') return false;
    values->push_back(v);
    p = end;
  }
  return !values->empty();
}

bool parse_number(const std::string& text, double* value) {
  std::vector<double> values;
  if (!parse_numbers(text, &values) || values.size() != 1) return false;
  *value = values[0];
  return true;
}

std::string format_number(double value) {
  char buf[40];
  // 0.1 reads back exactly at 15 digits, while 0.1 + 0.2 needs 17 (0.30000000000000004). 17 digits
  // are enough for every finite double.
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

}  // namespace orva
