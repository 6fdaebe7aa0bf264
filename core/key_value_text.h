// "key = value" lines with '#' comments: the text form of solver definitions and model
// parameters.
#ifndef ORVA_CORE_KEY_VALUE_TEXT_H
#define ORVA_CORE_KEY_VALUE_TEXT_H

#include <string>
#include <utility>
#include <vector>

namespace orva {

struct KeyValue {
  std::string key;
  std::string value;
};

// Splits text into its entries, in order. Blank lines and comments are skipped; a comment runs
// from '#' to the end of its line. Keys and values are trimmed. Returns false (and stops) at the
// first line that is not blank, not a comment and has no key before an '=' sign; *entries then
// holds the entries before it.
bool parse_key_values(const std::string& text, std::vector<KeyValue>* entries);

// The value of the last entry with this key, or null.
const std::string* find_value(const std::vector<KeyValue>& entries, const std::string& key);

// Parses a list of finite numbers separated by blanks or commas. False on any other text, on a
// non-finite number or on an empty list.
bool parse_numbers(const std::string& text, std::vector<double>* values);

// Parses one finite number (the whole text).
bool parse_number(const std::string& text, double* value);

// Shortest text that reads back as exactly the same double.
std::string format_number(double value);

}  // namespace orva

#endif  // ORVA_CORE_KEY_VALUE_TEXT_H
