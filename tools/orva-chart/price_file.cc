/*
 * Turns CSV price rows into a PriceSeries that runs oldest first. The header is mapped to field
 * positions, then each row has its date and numbers parsed and checked before its values are
 * appended to parallel vectors. Rows that ran newest first are reversed once at the end. The text
 * and file entry points both hand a stream to read_price_stream, so they share its checks and
 * messages. The caller's series is assigned only after the whole input has passed, so a failure
 * leaves it as it was.
 */
#include "tools/orva-chart/price_file.h"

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
#include "tools/common/csv_reader.h"

namespace chart_host {
namespace {

// The order carries meaning: kDate to kVolume are the required columns, which the header check
// walks as a range, and the loops over numbers start at kOpen. Another optional column belongs
// after kVolume and needs an entry in kColumnNames and column_values too.
enum Column { kDate, kOpen, kHigh, kLow, kClose, kVolume, kOpenInterest, kColumnCount };

// Indexed by Column and used for messages; the spellings a header may use are in column_of.
const char* const kColumnNames[kColumnCount] = {"Date",  "Open",   "High",         "Low",
                                                "Close", "Volume", "Open Interest"};

// The column a header field names, or -1. Letter case, spaces, underscores and angle brackets
// do not count ("Open Interest", "<CLOSE>", "open_int").
int column_of(const std::string& field) {
  // "<Open_Int>" becomes "openint" and matches; "Adj Close" becomes "adjclose", matches nothing
  // and is ignored rather than taken for the close.
  std::string key;
  for (char c : field) {
    if (c == ' ' || c == '_' || c == '<' || c == '>') continue;
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes.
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

// A text too short for the range gives false, so no character past its end is read.
bool all_digits(const std::string& s, size_t from, size_t n) {
  if (from + n > s.size()) return false;
  for (size_t i = from; i < from + n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// Callers have passed the same range through all_digits, so atoi sees at most four digits and can
// neither fail nor overflow.
int number_at(const std::string& s, size_t from, size_t n) {
  return std::atoi(s.substr(from, n).c_str());
}

bool valid_day(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  // 2000 is a leap year and 1900 is not. The month was checked above, before it indexes kDays.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// HH:MM or HH:MM:SS.
bool parse_time(const std::string& s, std::int32_t* time) {
  // The two fixed lengths keep the indexing below in range; they also mean that "9:30" is rejected
  // and "09:30" is needed.
  if (s.size() != 5 && s.size() != 8) return false;
  if (!all_digits(s, 0, 2) || s[2] != ':' || !all_digits(s, 3, 2)) return false;
  int seconds = 0;
  if (s.size() == 8) {
    if (s[5] != ':' || !all_digits(s, 6, 2)) return false;
    seconds = number_at(s, 6, 2);
  }
  // The parts are packed as decimal digits: 09:30:05 gives 9 * 10000 + 30 * 100 + 5 = 93005.
  const int hours = number_at(s, 0, 2), minutes = number_at(s, 3, 2);
  if (hours > 23 || minutes > 59 || seconds > 59) return false;
  *time = hours * 10000 + minutes * 100 + seconds;
  return true;
}

bool parse_date_time(const std::string& text, std::int32_t* date, std::int32_t* time) {
  std::string day_part = text, time_part;
  // The first space or T ends the date. A text that begins with a space therefore has an empty
  // date part and is rejected.
  const size_t split = text.find_first_of(" T");
  if (split != std::string::npos) {
    day_part = text.substr(0, split);
    time_part = trim(text.substr(split + 1));
  }
  int year = 0, month = 0, day = 0;
  const std::string& d = day_part;
  // Both separators must be the same, so "2024-01/05" is no date.
  if (d.size() == 10 && all_digits(d, 0, 4) && (d[4] == '-' || d[4] == '/') && d[7] == d[4] &&
      all_digits(d, 5, 2) && all_digits(d, 8, 2)) {
    year = number_at(d, 0, 4), month = number_at(d, 5, 2), day = number_at(d, 8, 2);
  } else if (d.size() == 8 && all_digits(d, 0, 8)) {
    year = number_at(d, 0, 4), month = number_at(d, 4, 2), day = number_at(d, 6, 2);
  } else if (d.size() == 10 && all_digits(d, 0, 2) && d[2] == '/' && all_digits(d, 3, 2) &&
             d[5] == '/' && all_digits(d, 6, 4)) {
    // The month comes first here: 03/04/2024 is the fourth of March.
    month = number_at(d, 0, 2), day = number_at(d, 3, 2), year = number_at(d, 6, 4);
  } else {
    return false;
  }
  if (!valid_day(year, month, day)) return false;
  *date = year * 10000 + month * 100 + day;
  *time = 0;
  // A bare date, or one followed only by blanks, keeps time 0.
  return time_part.empty() || parse_time(time_part, time);
}

enum class Value { kRead, kNotANumber, kOutOfRange };

Value parse_value(const std::string& text, float* value) {
  if (text.empty()) return Value::kNotANumber;
  // strtod sets errno on a range error but does not clear it, so an old value would be misread
  // below.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole field must be consumed: "12x" and "12 " are refused, as is a spelled-out "nan".
  if (end != text.c_str() + text.size() || std::isnan(v)) return Value::kNotANumber;
  if (std::isinf(v) && errno != ERANGE) return Value::kNotANumber;  // "inf" spelled out
  // "1e39" fits a double but not a float, and converting it would be undefined. "1e999" arrives
  // here as infinity with ERANGE set.
  if (errno == ERANGE || std::fabs(v) > std::numeric_limits<float>::max())
    return Value::kOutOfRange;
  *value = static_cast<float>(v);
  return Value::kRead;
}

// Joins both into one number that sorts by date, then time: 20240105 and 93005 give
// 20240105093005. Times stay below 1000000, so they cannot spill into the date; the cast comes
// first because the product needs 64 bits.
long long stamp(std::int32_t date, std::int32_t time) {
  return static_cast<long long>(date) * 1000000 + time;
}

}  // namespace

bool read_price_stream(std::istream& in, const std::string& name, PriceSeries* out,
                       std::string* error) {
  orva_tools::CsvReader reader(in);
  auto fail = [&](long line, const std::string& what) {
    *error = name + ":" + std::to_string(line) + ": " + what;
    return false;
  };
  std::vector<std::string> names;
  // A false result covers both a reader error and an input without a header; the error text tells
  // them apart.
  if (!reader.read_header(&names)) {
    if (!reader.error().empty()) return fail(reader.line(), reader.error());
    return fail(1,
                "the file is empty; expected a header naming Date, Open, High, Low, Close and "
                "Volume");
  }
  // Field position of each column, -1 when absent: a header "Close,Date" gives index_of[kClose] =
  // 0 and index_of[kDate] = 1.
  int index_of[kColumnCount];
  std::fill(index_of, index_of + kColumnCount, -1);
  const long header_line = reader.line();
  for (size_t i = 0; i < names.size(); ++i) {
    const int column = column_of(names[i]);
    if (column < 0) continue;
    // Different spellings count as the same column, so "Vol" beside "Volume" is refused instead of
    // one silently winning.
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

  // The rows go straight into the series, checked as they come; the order of the first two
  // rows sets the direction that all others must keep.
  PriceSeries series;
  series.has_open_interest = has_oi;
  // Lets the loops address the vectors by Column. The date slot is null, so such loops must start
  // at kOpen.
  std::vector<float>* const column_values[kColumnCount] = {
      nullptr,       &series.open,   &series.high,         &series.low,
      &series.close, &series.volume, &series.open_interest};
  std::vector<std::string> fields;
  while (reader.read_row(&fields)) {
    const long line = reader.line();
    // The positions in index_of are used unchecked below, which is sound only when the row has as
    // many fields as the header.
    if (fields.size() != names.size())
      return fail(line, std::to_string(fields.size()) + " fields where the header has " +
                            std::to_string(names.size()));
    std::int32_t date = 0, time = 0;
    const std::string& date_text = fields[static_cast<size_t>(index_of[kDate])];
    if (!parse_date_time(date_text, &date, &time))
      return fail(line, orva_tools::quoted(date_text) +
                            " in the Date column is not a date (YYYY-MM-DD, YYYY/MM/DD, "
                            "YYYYMMDD or MM/DD/YYYY, optionally with a time)");
    float values[kColumnCount] = {};
    for (int column = kOpen; column < kColumnCount; ++column) {
      if (index_of[column] < 0) continue;
      const std::string& field = fields[static_cast<size_t>(index_of[column])];
      const Value read = parse_value(field, &values[column]);
      if (read == Value::kNotANumber && field.empty())
        return fail(line, std::string("the ") + kColumnNames[column] + " column is empty");
      if (read == Value::kNotANumber)
        return fail(line, orva_tools::quoted(field) + " in the " + kColumnNames[column] +
                              " column is not a number");
      if (read == Value::kOutOfRange)
        return fail(line, orva_tools::quoted(field) + " in the " + kColumnNames[column] +
                              " column is beyond the range of a float");
    }
    const size_t n = series.size();
    const long long now = stamp(date, time);
    if (n > 0 && now == stamp(series.dates.back(), series.times.back()))
      return fail(line, orva_tools::quoted(date_text) + " repeats the date of the row before");
    if (n >= 2) {
      // The first two rows differ, as repeats were refused above, so they fix the direction. After
      // Jan 5 and Jan 4 the rows run newest first, and a Jan 6 fails. This also catches a repeat
      // that is not adjacent.
      const bool oldest_first =
          stamp(series.dates[1], series.times[1]) > stamp(series.dates[0], series.times[0]);
      if ((now > stamp(series.dates.back(), series.times.back())) != oldest_first)
        return fail(line, orva_tools::quoted(date_text) + " is out of order (the rows run " +
                              (oldest_first ? "oldest" : "newest") + " first)");
    }
    // Nothing is appended until the row has passed every check, which keeps the vectors equally
    // long.
    series.dates.push_back(date);
    series.times.push_back(time);
    for (int column = kOpen; column < kColumnCount; ++column)
      if (index_of[column] >= 0) column_values[column]->push_back(values[column]);
  }
  // read_row ends the loop both at the end of input and on an error, so the error has to be asked
  // for here.
  if (!reader.error().empty()) return fail(reader.line(), reader.error());
  if (series.size() == 0) return fail(header_line + 1, "no price rows after the header");
  if (series.size() >= 2 &&
      stamp(series.dates[1], series.times[1]) < stamp(series.dates[0], series.times[0])) {
    // All vectors must be reversed together to keep each bar's values at one index; an absent open
    // interest is empty and unaffected.
    std::reverse(series.dates.begin(), series.dates.end());
    std::reverse(series.times.begin(), series.times.end());
    for (int column = kOpen; column < kColumnCount; ++column)
      std::reverse(column_values[column]->begin(), column_values[column]->end());
  }
  *out = std::move(series);
  return true;
}

bool parse_price_text(const std::string& text, const std::string& name, PriceSeries* out,
                      std::string* error) {
  std::istringstream in(text);
  return read_price_stream(in, name, out, error);
}

bool read_price_file(const std::string& path, PriceSeries* out, std::string* error) {
  // On some platforms a folder can be opened like a file and fails only when read, which would
  // give a misleading message.
  if (orva::is_folder(path)) {
    *error = path + ": is a folder, not a price file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  return read_price_stream(in, path, out, error);
}

}  // namespace chart_host
