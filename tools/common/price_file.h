// The price file that both tools read: CSV with a header that names its columns, one bar per row.
#ifndef ORVA_TOOLS_COMMON_PRICE_FILE_H
#define ORVA_TOOLS_COMMON_PRICE_FILE_H

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace orva_tools {

// A column that a tool takes from a price file, by its name as messages show it ("Close",
// "Adj Close"). A header field names it when both agree with letter case, spaces, underscores and
// angle brackets left aside ("<CLOSE>", "adj_close"); "Vol" names Volume, and "OpenInt" and "OI"
// name "Open Interest".
struct PriceColumn {
  std::string name;
  bool required = true;
};

// The bars of a price file, oldest first.
struct PriceTable {
  std::vector<std::int32_t> dates;  // YYYYMMDD
  std::vector<std::int32_t> times;  // HHMMSS, 0 when the file gives none
  // One entry per column asked for, in the order asked: its values, or none when an optional
  // column is absent.
  std::vector<std::vector<double>> columns;
  std::vector<bool> present;
  std::size_t size() const { return dates.size(); }
};

// Reads a price file from `in` (the content of the file named `name`), taking the Date column and
// the `wanted` ones; other columns are not read. Fields are separated by commas (or, when the
// header has none, semicolons or tabs) and may be quoted. The header names each column at most
// once, the wanted ones found anywhere in it. Dates are YYYY-MM-DD, YYYY/MM/DD, YYYYMMDD or
// MM/DD/YYYY, optionally followed by a time of day (HH:MM or HH:MM:SS); the rows run oldest or
// newest first (as most downloads do), never both, and come out oldest first. Values are finite
// numbers within the range of a float. The text is checked line by line as it is read, and the
// first malformed line ends the reading: false with "<name>:<line>: <what is wrong>" in *error
// (a field it quotes is cut).
bool read_price_table(std::istream& in, const std::string& name,
                      const std::vector<PriceColumn>& wanted, PriceTable* out, std::string* error);

// Reads the file at `path` as read_price_table does. A folder, a file that cannot be opened, and
// a named pipe to which nothing writes within a few seconds are errors ("<path>: ...").
bool read_price_table_file(const std::string& path, const std::vector<PriceColumn>& wanted,
                           PriceTable* out, std::string* error);

}  // namespace orva_tools

#endif  // ORVA_TOOLS_COMMON_PRICE_FILE_H
