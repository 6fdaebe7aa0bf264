/*
 * Turns CSV price text into a PriceTable whose bars run oldest first. The path form rules out
 * folders and pipes without data, then hands its stream to the stream form, which maps the header
 * to column positions and then parses, checks and appends one row at a time. Date and time are
 * joined into one number per bar, so order and repeats are settled by plain comparison. The
 * caller's table is assigned only after the last row has passed, so a failed read leaves it as it
 * was.
 */
#include "tools/common/price_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/file_system.h"
#include "platform/named_pipe.h"
#include "tools/common/csv_reader.h"

namespace orva_tools {
namespace {

// How long a named pipe may stay without data before its reading is given up.
constexpr int kPipeWaitMilliseconds = 10000;

// The key by which a header field and a column name agree.
std::string column_key(const std::string& field) {
  std::string key;
  for (char c : field) {
    if (c == ' ' || c == '_' || c == '<' || c == '>') continue;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The aliases are matched after stripping, so "<VOL>" becomes "vol" and then "volume", and
  // "Open_Int" ends as "openinterest", the key that "Open Interest" gives.
  if (key == "vol") return "volume";
  if (key == "openint" || key == "oi") return "openinterest";
  return key;
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool all_digits(const std::string& s, size_t from, size_t n) {
  if (from + n > s.size()) return false;
  for (size_t i = from; i < from + n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// Callers check the range with all_digits first, since atoi would accept a sign or leading blanks
// and stop silently at a letter.
int number_at(const std::string& s, size_t from, size_t n) {
  return std::atoi(s.substr(from, n).c_str());
}

bool valid_day(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  // 1900 divides by 100 but not by 400, so 1900-02-29 is refused, while 2000-02-29 is accepted.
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
  // The time packs into one HHMMSS integer: 09:30 gives 9 * 10000 + 30 * 100 + 0 = 93000.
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
    // Further blanks between date and time are dropped here; if nothing follows the split, the
    // time stays 0.
    time_part = trim(text.substr(split + 1));
  }
  int year = 0, month = 0, day = 0;
  const std::string& d = day_part;
  // The second separator must equal the first, so 2015-02/17 is refused.
  if (d.size() == 10 && all_digits(d, 0, 4) && (d[4] == '-' || d[4] == '/') && d[7] == d[4] &&
      all_digits(d, 5, 2) && all_digits(d, 8, 2)) {
    year = number_at(d, 0, 4), month = number_at(d, 5, 2), day = number_at(d, 8, 2);
  } else if (d.size() == 8 && all_digits(d, 0, 8)) {
    year = number_at(d, 0, 4), month = number_at(d, 4, 2), day = number_at(d, 6, 2);
  } else if (d.size() == 10 && all_digits(d, 0, 2) && d[2] == '/' && all_digits(d, 3, 2) &&
             d[5] == '/' && all_digits(d, 6, 4)) {
    // With the year last the month comes first: 03/04/2015 is March 4, and 17/02/2015 fails in
    // valid_day as month 17.
    month = number_at(d, 0, 2), day = number_at(d, 3, 2), year = number_at(d, 6, 4);
  } else {
    return false;
  }
  if (!valid_day(year, month, day)) return false;
  *date = year * 10000 + month * 100 + day;
  *time = 0;
  // *date is already set when a bad time returns false, so the outputs count only on success.
  return time_part.empty() || parse_time(time_part, time);
}

enum class Value { kRead, kNotANumber, kOutOfRange };

Value parse_value(const std::string& text, double* value) {
  // From empty text strtod converts nothing and leaves end at the start, which the end test below
  // would take for a complete number, 0.
  if (text.empty()) return Value::kNotANumber;
  // strtod sets errno on overflow but does not clear it on success, so a leftover ERANGE would
  // make a good value look out of range.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole field must be consumed, so "12abc" is not a number; "nan" is consumed whole and
  // needs its own test.
  if (end != text.c_str() + text.size() || std::isnan(v)) return Value::kNotANumber;
  if (std::isinf(v) && errno != ERANGE) return Value::kNotANumber;  // "inf" spelled out
  // 1e39 fits a double but lies above the float maximum of about 3.4e38, so it is refused here.
  if (errno == ERANGE || std::fabs(v) > std::numeric_limits<float>::max())
    return Value::kOutOfRange;
  *value = v;
  return Value::kRead;
}

// The time takes at most six digits, so 20150217 and 93000 give 20150217093000, and a later bar
// has the larger stamp. The product needs more than 32 bits.
long long stamp(std::int32_t date, std::int32_t time) {
  return static_cast<long long>(date) * 1000000 + time;
}

// "Date, Open and Close": the columns that a file must name.
std::string required_names(const std::vector<PriceColumn>& wanted) {
  std::vector<std::string> names{"Date"};
  for (const PriceColumn& c : wanted)
    if (c.required) names.push_back(c.name);
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

// The header's column of every wanted column (-1 when absent), and of Date; false with a message
// for a header that names a column twice or lacks a required one.
bool find_columns(const std::vector<std::string>& header, const std::vector<PriceColumn>& wanted,
                  int* date_at, std::vector<int>* at, std::string* what) {
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string key = column_key(header[i]);
    // Fields without a key are skipped, so a header may hold several blank ones, as trailing
    // commas produce.
    if (key.empty()) continue;
    // Comparing keys catches "Vol" beside "Volume", and repeats are refused even in columns that
    // are not wanted.
    for (size_t j = 0; j < i; ++j) {
      if (column_key(header[j]) != key) continue;
      // A wanted column is reported by its own name; other header text comes from the file and is
      // therefore cut and escaped.
      std::string shown_name = key == "date" ? "Date" : orva_tools::shown(header[i]);
      for (const PriceColumn& c : wanted)
        if (column_key(c.name) == key) shown_name = c.name;
      *what = "the header names the " + shown_name + " column twice";
      return false;
    }
  }
  *date_at = -1;
  at->assign(wanted.size(), -1);
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string key = column_key(header[i]);
    if (key == "date") *date_at = static_cast<int>(i);
    for (size_t w = 0; w < wanted.size(); ++w)
      if (column_key(wanted[w].name) == key) (*at)[w] = static_cast<int>(i);
  }
  const std::string must = " column (it must name " + required_names(wanted) + ")";
  if (*date_at < 0) {
    *what = "the header has no Date" + must;
    return false;
  }
  for (size_t w = 0; w < wanted.size(); ++w) {
    if (wanted[w].required && (*at)[w] < 0) {
      *what = "the header has no " + wanted[w].name + must;
      return false;
    }
  }
  return true;
}

// The first two rows are enough to decide, because read_price_table has refused every row that
// breaks their direction. Dates, times and columns must be reversed together, or an index would no
// longer mean one bar; absent columns are empty and stay so.
void put_oldest_first(PriceTable* t) {
  if (t->size() < 2 || stamp(t->dates[1], t->times[1]) > stamp(t->dates[0], t->times[0])) return;
  std::reverse(t->dates.begin(), t->dates.end());
  std::reverse(t->times.begin(), t->times.end());
  for (std::vector<double>& c : t->columns) std::reverse(c.begin(), c.end());
}

}  // namespace

bool read_price_table(std::istream& in, const std::string& name,
                      const std::vector<PriceColumn>& wanted, PriceTable* out, std::string* error) {
  CsvReader reader(in);
  auto fail = [&](long line, const std::string& what) {
    *error = name + ":" + std::to_string(line) + ": " + what;
    return false;
  };
  std::vector<std::string> names;
  if (!reader.read_header(&names)) {
    if (!reader.error().empty()) return fail(reader.line(), reader.error());
    return fail(1, "the file is empty; expected a header naming " + required_names(wanted));
  }
  const long header_line = reader.line();
  int date_at = -1;
  std::vector<int> at;
  std::string what;
  if (!find_columns(names, wanted, &date_at, &at, &what)) return fail(header_line, what);

  // The rows go straight into the table, checked as they come; the order of the first two rows
  // sets the direction that all others must keep.
  PriceTable table;
  // Absent columns get an empty vector too, so one index w serves wanted, at, values and
  // table.columns alike.
  table.columns.resize(wanted.size());
  for (int a : at) table.present.push_back(a >= 0);
  std::vector<std::string> fields;
  std::vector<double> values(wanted.size());
  while (reader.read_row(&fields)) {
    const long line = reader.line();
    // Equal counts also keep the header positions in date_at and at valid as indexes into fields.
    if (fields.size() != names.size())
      return fail(line, std::to_string(fields.size()) + " fields where the header has " +
                            std::to_string(names.size()));
    std::int32_t date = 0, time = 0;
    const std::string& date_text = fields[static_cast<size_t>(date_at)];
    if (!parse_date_time(date_text, &date, &time))
      return fail(line, quoted(date_text) +
                            " in the Date column is not a date (YYYY-MM-DD, YYYY/MM/DD, "
                            "YYYYMMDD or MM/DD/YYYY, optionally with a time)");
    for (size_t w = 0; w < wanted.size(); ++w) {
      if (at[w] < 0) continue;
      const std::string& field = fields[static_cast<size_t>(at[w])];
      const Value read = parse_value(field, &values[w]);
      const std::string column = " in the " + wanted[w].name + " column ";
      // Optional only lets a column be missing from the header; once it is there, a blank field in
      // it is an error.
      if (read == Value::kNotANumber && field.empty())
        return fail(line, "the " + wanted[w].name + " column is empty");
      if (read == Value::kNotANumber) return fail(line, quoted(field) + column + "is not a number");
      if (read == Value::kOutOfRange)
        return fail(line, quoted(field) + column + "is beyond the range of a float");
    }
    const size_t n = table.size();
    const long long now = stamp(date, time);
    // Comparing with the row before is enough to find repeats, since the rows run strictly one
    // way.
    if (n > 0 && now == stamp(table.dates.back(), table.times.back()))
      return fail(line, quoted(date_text) + " repeats the date of the row before");
    // The direction is known only from the third row on. After 2015-02-17 and 2015-02-16,
    // oldest_first is false; a row of 2015-02-18 is later than the last one, so the two sides
    // differ and it is refused.
    if (n >= 2) {
      const bool oldest_first =
          stamp(table.dates[1], table.times[1]) > stamp(table.dates[0], table.times[0]);
      if ((now > stamp(table.dates.back(), table.times.back())) != oldest_first)
        return fail(line, quoted(date_text) + " is out of order (the rows run " +
                              (oldest_first ? "oldest" : "newest") + " first)");
    }
    table.dates.push_back(date);
    table.times.push_back(time);
    for (size_t w = 0; w < wanted.size(); ++w)
      if (at[w] >= 0) table.columns[w].push_back(values[w]);
  }
  // read_row returns false both at the end and on an error; without this test a file broken off
  // midway would pass as a shorter one.
  if (!reader.error().empty()) return fail(reader.line(), reader.error());
  if (table.size() == 0) return fail(header_line + 1, "no price rows after the header");
  put_oldest_first(&table);
  *out = std::move(table);
  return true;
}

bool read_price_table_file(const std::string& path, const std::vector<PriceColumn>& wanted,
                           PriceTable* out, std::string* error) {
  if (orva::is_folder(path)) {
    *error = path + ": is a folder, not a price file";
    return false;
  }
  // Held open meanwhile, so that the open below finds the pipe's writer and none of its data is
  // lost; without a writer the open below would wait for ever.
  const orva::PipeHold pipe(path);
  if (!pipe.wait_for_data(kPipeWaitMilliseconds)) {
    *error = path + ": nothing was written to this pipe within " +
             std::to_string(kPipeWaitMilliseconds / 1000) + " seconds";
    return false;
  }
  // Binary mode leaves the line breaks untranslated; CsvReader drops the carriage returns itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  return read_price_table(in, path, wanted, out, error);
}

}  // namespace orva_tools
