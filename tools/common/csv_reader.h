// Reading the CSV files that the tools take (price files): one line at a time, so that a file is
// checked as it is read and a bad line ends the reading at once, whatever follows it.
#ifndef ORVA_TOOLS_COMMON_CSV_READER_H
#define ORVA_TOOLS_COMMON_CSV_READER_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace orva_tools {

// The longest line read; a longer one is an error rather than a reason to hold it all.
constexpr std::size_t kMaxCsvLine = 1 << 20;

// The lines of a CSV text from `in` (not owned; it outlives the reader), split into fields. The
// first non-blank line is the header; its separator (a comma, else a semicolon, else a tab) holds
// for the rest. A byte-order mark before the header and a carriage return before each line
// break are dropped. Fields are trimmed of blanks (inside quotes too); a field that starts with a
// double quote runs to the closing one and may hold the separator ("" inside it is one quote).
class CsvReader {
 public:
  explicit CsvReader(std::istream& in) : in_(in) {}
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The fields of the header. False at the end of the input (no header) or on an error.
  bool read_header(std::vector<std::string>* fields);
  // The fields of the next non-blank line after the header. False at the end of the input or on
  // an error; error() tells which.
  bool read_row(std::vector<std::string>* fields);

  // The number of the line last read, counting from 1.
  long line() const { return line_; }
  // Why the last read failed ("" at the end of the input): a line longer than kMaxCsvLine, or
  // input that cannot be read.
  const std::string& error() const { return error_; }

 private:
  bool next_line(std::string* text);
  bool read_fields(std::vector<std::string>* fields);

  std::istream& in_;
  char separator_ = ',';
  long line_ = 0;
  std::string error_;
};

// `field` as a message shows it: at most its first 60 characters (then "..."), control bytes,
// the backslash and `mark` (when not 0) escaped (\n, \t, \r, \\, \xHH), so that nothing a file
// holds can fill a message or reach a terminal as it is.
std::string shown(const std::string& field, char mark = 0);
// shown(field, mark) between two `mark`s.
std::string quoted(const std::string& field, char mark = '"');

}  // namespace orva_tools

#endif  // ORVA_TOOLS_COMMON_CSV_READER_H
