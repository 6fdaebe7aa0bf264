/*
 * Reads one named column of a CSV file as finite numbers. The header row settles the column's
 * position once, then each row is checked and converted at that position, and the first bad row
 * ends the read. Values are appended to the caller's vector as they come, so after a failure it
 * still holds those of the earlier rows.
 */
#include "tools/orvactl/price_csv.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tools/common/csv_reader.h"

namespace orvactl {
namespace {

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool parse_number(const std::string& text, double* value) {
  // With nothing to convert, strtod leaves its end pointer at the start, which in an empty text is
  // already the terminator, so the test below would accept it as 0.
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // The whole text must be used up, which rejects "12x". The errno test rejects "1e999" as out of
  // range, and isfinite rejects "nan" and "inf", which strtod accepts.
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
  orva_tools::CsvReader reader(in);
  std::vector<std::string> header;
  if (!reader.read_header(&header)) {
    if (!reader.error().empty())
      *error = path + ":" + std::to_string(reader.line()) + ": " + reader.error();
    else
      *error = path + ": the file is empty (it needs a header row naming its columns)";
    return false;
  }
  long index = -1;
  // The loop runs on after a match, so of several columns with the same name the last one is read.
  for (size_t i = 0; i < header.size(); ++i)
    if (same_name(header[i], column)) index = static_cast<long>(i);
  if (index < 0) {
    std::string names;
    for (size_t i = 0; i < header.size() && i < 20; ++i)
      names += (i ? ", " : "") + orva_tools::shown(header[i]);
    if (header.size() > 20) names += ", ...";
    *error = path + ": no column named " + orva_tools::quoted(column, '\'') +
             " (the header has: " + names + ")";
    return false;
  }
  const size_t at = static_cast<size_t>(index);
  std::vector<std::string> fields;
  while (reader.read_row(&fields)) {
    double value = 0;
    // A row too short to reach the column fails like one with bad text, and is reported with an
    // empty value.
    if (at >= fields.size() || !parse_number(fields[at], &value)) {
      *error = path + ":" + std::to_string(reader.line()) + ": the " +
               orva_tools::shown(header[at]) + " value " +
               orva_tools::quoted(at < fields.size() ? fields[at] : "", '\'') + " is not a number";
      return false;
    }
    values->push_back(value);
  }
  // read_row returns false at the end of the file and on an error alike; only the error text tells
  // them apart.
  if (!reader.error().empty()) {
    *error = path + ":" + std::to_string(reader.line()) + ": " + reader.error();
    return false;
  }
  return true;
}

}  // namespace orvactl
