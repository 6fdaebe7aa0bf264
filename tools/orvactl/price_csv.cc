#include "tools/orvactl/price_csv.h"

#include "tools/common/price_file.h"

namespace orvactl {

bool read_price_column(const std::string& path, const std::string& column,
                       std::vector<double>* values, std::string* error) {
  orva_tools::PriceTable table;
  if (!orva_tools::read_price_table_file(path, {{column, true}}, &table, error)) return false;
  *values = std::move(table.columns[0]);
  return true;
}

}  // namespace orvactl
