// Reading a daily (or intraday) price file: CSV with a header that names the columns.
#ifndef ORVA_TOOLS_ORVA_CHART_PRICE_FILE_H
#define ORVA_TOOLS_ORVA_CHART_PRICE_FILE_H

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace chart_host {

// One bar per row, oldest first.
struct PriceSeries {
  std::vector<std::int32_t> dates;  // YYYYMMDD
  std::vector<std::int32_t> times;  // HHMMSS, 0 when the file gives none
  std::vector<float> open, high, low, close, volume;
  bool has_open_interest = false;
  std::vector<float> open_interest;  // empty unless has_open_interest
  std::size_t size() const { return dates.size(); }
};

// Reads a price file from `in` (the content of the file named `name`) as the common price file
// reader does (tools/common/price_file.h), with the columns Date, Open, High, Low, Close and
// Volume, and optionally open interest ("Open Interest", "OpenInt" or "OI"), in any order and
// letter case; other columns are ignored.
bool read_price_stream(std::istream& in, const std::string& name, PriceSeries* out,
                       std::string* error);

// Reads `text` (the content of the file named `name`) as read_price_stream does.
bool parse_price_text(const std::string& text, const std::string& name, PriceSeries* out,
                      std::string* error);

// Reads the file at `path` as parse_price_text does.
bool read_price_file(const std::string& path, PriceSeries* out, std::string* error);

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_PRICE_FILE_H
