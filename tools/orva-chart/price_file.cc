/*
 * Reads a price table through the common reader and reshapes it into the PriceSeries that the
 * chart code uses. The stream, text and file entry points differ just in where the content comes
 * from: each ends up asking for the columns of chart_columns() and passing the table to take(), or
 * returns false before *out is touched.
 */
#include "tools/orva-chart/price_file.h"

#include <sstream>

#include "tools/common/price_file.h"

namespace chart_host {
namespace {

using orva_tools::PriceColumn;
using orva_tools::PriceTable;

// The bars of a chart, in the order of the data record's arrays.
const std::vector<PriceColumn>& chart_columns() {
  // take() picks the columns by their position here, 0 for Open to 5 for Open Interest, so a
  // change of order has to be made in both. The flag is false for the one column that a file may
  // leave out.
  static const std::vector<PriceColumn> columns = {
      {"Open", true},  {"High", true},   {"Low", true},
      {"Close", true}, {"Volume", true}, {"Open Interest", false},
  };
  return columns;
}

std::vector<float> floats(const std::vector<double>& values) {
  return std::vector<float>(values.begin(), values.end());  // within the float range, as read
}

void take(PriceTable&& table, PriceSeries* out) {
  PriceSeries series;
  series.dates = std::move(table.dates);
  series.times = std::move(table.times);
  series.open = floats(table.columns[0]);
  series.high = floats(table.columns[1]);
  series.low = floats(table.columns[2]);
  series.close = floats(table.columns[3]);
  series.volume = floats(table.columns[4]);
  series.has_open_interest = table.present[5];
  series.open_interest = floats(table.columns[5]);
  *out = std::move(series);
}

}  // namespace

bool read_price_stream(std::istream& in, const std::string& name, PriceSeries* out,
                       std::string* error) {
  PriceTable table;
  if (!orva_tools::read_price_table(in, name, chart_columns(), &table, error)) return false;
  take(std::move(table), out);
  return true;
}

bool parse_price_text(const std::string& text, const std::string& name, PriceSeries* out,
                      std::string* error) {
  std::istringstream in(text);
  return read_price_stream(in, name, out, error);
}

bool read_price_file(const std::string& path, PriceSeries* out, std::string* error) {
  PriceTable table;
  if (!orva_tools::read_price_table_file(path, chart_columns(), &table, error)) return false;
  take(std::move(table), out);
  return true;
}

}  // namespace chart_host
