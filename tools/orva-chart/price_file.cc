#include "price_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/file_system.h"

namespace orva_chart {
namespace {

enum Column { kDate, kOpen, kHigh, kLow, kClose, kVolume, kOpenInterest, kColumnCount };

const char* const kColumnNames[kColumnCount] = {"Date",  "Open",   "High",         "Low",
                                                "Close", "Volume", "Open Interest"};

// The column a header field names, or -1. Letter case, spaces, underscores and angle brackets
// do not count ("Open Interest", "<CLOSE>", "open_int").
int column_of(const std::string& field) {
  std::string key;
  for (char c : field) {
    if (c == ' ' || c == '_' || c == '<' || c == '>') continue;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (key == "date") return kDate;
  if (key == "open") return kOpen;
  if (key == "high") return kHigh;
  if (key == "low") return kLow;
  if (key == "close") return kClose;
  if (key == "volume" || key == "vol") return kVolume;
  if (key == "openinterest" || key == "openint" || key == "oi") return kOpenInterest;
  return -1;
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// The fields of one line: separated by `sep`, trimmed, surrounding double quotes removed (a
// quoted field may hold the separator; "" inside it is one quote).
std::vector<std::string> split_fields(const std::string& line, char sep) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && trim(field).empty()) {
      field.clear();
      quoted = true;
    } else if (c == sep) {
      fields.push_back(trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(trim(field));
  return fields;
}

bool all_digits(const std::string& s, size_t from, size_t n) {
  if (from + n > s.size()) return false;
  for (size_t i = from; i < from + n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

int number_at(const std::string& s, size_t from, size_t n) {
  return std::atoi(s.substr(from, n).c_str());
}

bool valid_day(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// HH:MM or HH:MM:SS.
bool parse_time(const std::string& s, std::int32_t* time) {
  if (s.size() != 5 && s.size() != 8) return false;
  if (!all_digits(s, 0, 2) || s[2] != ':' || !all_digits(s, 3, 2)) return false;
  int seconds = 0;
  if (s.size() == 8) {
    if (s[5] != ':' || !all_digits(s, 6, 2)) return false;
    seconds = number_at(s, 6, 2);
  }
  const int hours = number_at(s, 0, 2), minutes = number_at(s, 3, 2);
  if (hours > 23 || minutes > 59 || seconds > 59) return false;
  *time = hours * 10000 + minutes * 100 + seconds;
  return true;
}

bool parse_date_time(const std::string& text, std::int32_t* date, std::int32_t* time) {
  std::string day_part = text, time_part;
  const size_t split = text.find_first_of(" T");
  if (split != std::string::npos) {
    day_part = text.substr(0, split);
    time_part = trim(text.substr(split + 1));
  }
  int year = 0, month = 0, day = 0;
  const std::string& d = day_part;
  if (d.size() == 10 && all_digits(d, 0, 4) && (d[4] == '-' || d[4] == '/') && d[7] == d[4] &&
      all_digits(d, 5, 2) && all_digits(d, 8, 2)) {
    year = number_at(d, 0, 4), month = number_at(d, 5, 2), day = number_at(d, 8, 2);
  } else if (d.size() == 8 && all_digits(d, 0, 8)) {
    year = number_at(d, 0, 4), month = number_at(d, 4, 2), day = number_at(d, 6, 2);
  } else if (d.size() == 10 && all_digits(d, 0, 2) && d[2] == '/' && all_digits(d, 3, 2) &&
             d[5] == '/' && all_digits(d, 6, 4)) {
    month = number_at(d, 0, 2), day = number_at(d, 3, 2), year = number_at(d, 6, 4);
  } else {
    return false;
  }
  if (!valid_day(year, month, day)) return false;
  *date = year * 10000 + month * 100 + day;
  *time = 0;
  return time_part.empty() || parse_time(time_part, time);
}

enum class Value { kRead, kNotANumber, kOutOfRange };

Value parse_value(const std::string& text, float* value) {
  if (text.empty()) return Value::kNotANumber;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || std::isnan(v)) return Value::kNotANumber;
  if (std::isinf(v) && errno != ERANGE) return Value::kNotANumber;  // "inf" spelled out
  if (errno == ERANGE || std::fabs(v) > std::numeric_limits<float>::max())
    return Value::kOutOfRange;
  *value = static_cast<float>(v);
  return Value::kRead;
}

// A row with its place in the file, before the rows are put in date order.
struct Row {
  int line;
  std::int32_t date, time;
  float values[kColumnCount];
};

long long stamp(const Row& r) { return static_cast<long long>(r.date) * 1000000 + r.time; }

}  // namespace

bool parse_price_text(const std::string& text_in, const std::string& name, PriceSeries* out,
                      std::string* error) {
  auto fail = [&](int line, const std::string& what) {
    *error = name + ":" + std::to_string(line) + ": " + what;
    return false;
  };
  std::string text = text_in;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // a byte-order mark

  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  size_t header = 0;
  while (header < lines.size() && trim(lines[header]).empty()) ++header;
  if (header == lines.size())
    return fail(1,
                "the file is empty; expected a header naming Date, Open, High, Low, Close and "
                "Volume");

  const std::string& head = lines[header];
  const char sep = head.find(',') != std::string::npos   ? ','
                   : head.find(';') != std::string::npos ? ';'
                                                         : '\t';
  const std::vector<std::string> names = split_fields(head, sep);
  int index_of[kColumnCount];
  std::fill(index_of, index_of + kColumnCount, -1);
  const int header_line = static_cast<int>(header) + 1;
  for (size_t i = 0; i < names.size(); ++i) {
    const int column = column_of(names[i]);
    if (column < 0) continue;
    if (index_of[column] >= 0)
      return fail(header_line,
                  std::string("the header names the ") + kColumnNames[column] + " column twice");
    index_of[column] = static_cast<int>(i);
  }
  for (int column = kDate; column <= kVolume; ++column) {
    if (index_of[column] < 0)
      return fail(header_line, std::string("the header has no ") + kColumnNames[column] +
                                   " column (it must name Date, Open, High, Low, Close and "
                                   "Volume)");
  }
  const bool has_oi = index_of[kOpenInterest] >= 0;

  std::vector<Row> rows;
  for (size_t l = header + 1; l < lines.size(); ++l) {
    const int line = static_cast<int>(l) + 1;
    if (trim(lines[l]).empty()) continue;
    const std::vector<std::string> fields = split_fields(lines[l], sep);
    if (fields.size() != names.size())
      return fail(line, std::to_string(fields.size()) + " fields where the header has " +
                            std::to_string(names.size()));
    Row row{};
    row.line = line;
    const std::string& date_text = fields[static_cast<size_t>(index_of[kDate])];
    if (!parse_date_time(date_text, &row.date, &row.time))
      return fail(line, "\"" + date_text +
                            "\" in the Date column is not a date (YYYY-MM-DD, YYYY/MM/DD, "
                            "YYYYMMDD or MM/DD/YYYY, optionally with a time)");
    for (int column = kOpen; column < kColumnCount; ++column) {
      if (index_of[column] < 0) continue;
      const std::string& field = fields[static_cast<size_t>(index_of[column])];
      const Value read = parse_value(field, &row.values[column]);
      if (read == Value::kNotANumber && field.empty())
        return fail(line, std::string("the ") + kColumnNames[column] + " column is empty");
      if (read == Value::kNotANumber)
        return fail(line,
                    "\"" + field + "\" in the " + kColumnNames[column] + " column is not a number");
      if (read == Value::kOutOfRange)
        return fail(line, "\"" + field + "\" in the " + kColumnNames[column] +
                              " column is beyond the range of a float");
    }
    if (!rows.empty() && stamp(row) == stamp(rows.back()))
      return fail(line, "\"" + date_text + "\" repeats the date of the row before");
    if (rows.size() >= 2 && (stamp(row) > stamp(rows.back())) != (stamp(rows[1]) > stamp(rows[0])))
      return fail(line, "\"" + date_text + "\" is out of order (the rows run " +
                            (stamp(rows[1]) > stamp(rows[0]) ? "oldest" : "newest") + " first)");
    rows.push_back(row);
  }
  if (rows.empty()) return fail(header_line + 1, "no price rows after the header");
  if (rows.size() >= 2 && stamp(rows[1]) < stamp(rows[0])) std::reverse(rows.begin(), rows.end());

  PriceSeries series;
  series.has_open_interest = has_oi;
  for (const Row& r : rows) {
    series.dates.push_back(r.date);
    series.times.push_back(r.time);
    series.open.push_back(r.values[kOpen]);
    series.high.push_back(r.values[kHigh]);
    series.low.push_back(r.values[kLow]);
    series.close.push_back(r.values[kClose]);
    series.volume.push_back(r.values[kVolume]);
    if (has_oi) series.open_interest.push_back(r.values[kOpenInterest]);
  }
  *out = std::move(series);
  return true;
}

bool read_price_file(const std::string& path, PriceSeries* out, std::string* error) {
  if (orva::is_folder(path)) {
    *error = path + ": is a folder, not a price file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    *error = path + ": cannot be read";
    return false;
  }
  return parse_price_text(text.str(), path, out, error);
}

}  // namespace orva_chart
