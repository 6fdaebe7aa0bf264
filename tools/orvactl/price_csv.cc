#include "tools/orvactl/price_csv.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace orvactl {
namespace {

std::string trimmed(const std::string& field) {
  size_t start = 0, end = field.size();
  while (start < end && std::isspace(static_cast<unsigned char>(field[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(field[end - 1]))) --end;
  std::string text = field.substr(start, end - start);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return text;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields.push_back(trimmed(field));
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(trimmed(field));
  return fields;
}

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool parse_number(const std::string& text, double* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return *end == '\0' && errno == 0 && std::isfinite(*value);
}

}  // namespace

bool read_price_column(const std::string& path, const std::string& column,
                       std::vector<double>* values, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open the file: " + std::strerror(errno);
    return false;
  }
  std::string line;
  long line_number = 0;
  long index = -1;
  std::vector<std::string> header;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line_number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (trimmed(line).empty()) continue;
    const std::vector<std::string> fields = fields_of(line);
    if (index < 0) {
      header = fields;
      for (size_t i = 0; i < fields.size(); ++i)
        if (same_name(fields[i], column)) index = static_cast<long>(i);
      if (index < 0) {
        std::string names;
        for (const std::string& f : fields) names += (names.empty() ? "" : ", ") + f;
        *error = path + ": no column named '" + column + "' (the header has: " + names + ")";
        return false;
      }
      continue;
    }
    double value = 0;
    if (static_cast<size_t>(index) >= fields.size() ||
        !parse_number(fields[static_cast<size_t>(index)], &value)) {
      const std::string cell =
          static_cast<size_t>(index) < fields.size() ? fields[static_cast<size_t>(index)] : "";
      *error = path + ":" + std::to_string(line_number) + ": the " + header[index] + " value '" +
               cell + "' is not a number";
      return false;
    }
    values->push_back(value);
  }
  if (in.bad()) {
    *error = path + ": cannot read the file";
    return false;
  }
  if (index < 0) {
    *error = path + ": the file is empty (it needs a header row naming its columns)";
    return false;
  }
  return true;
}

}  // namespace orvactl
