// One column of a price file: comma-separated values with a header row.
#ifndef ORVA_TOOLS_ORVACTL_PRICE_CSV_H
#define ORVA_TOOLS_ORVACTL_PRICE_CSV_H

#include <string>
#include <vector>

namespace orvactl {

// Reads the numbers of column `column` (its header name, letter case aside) from the file at
// `path`, in file order. Blank lines are skipped; fields may be quoted with double quotes and
// padded with blanks. False, with a message for people naming the file (and the line) in `error`,
// when the file cannot be read, has no such column, or a row has no number in it.
bool read_price_column(const std::string& path, const std::string& column,
                       std::vector<double>* values, std::string* error);

}  // namespace orvactl

#endif  // ORVA_TOOLS_ORVACTL_PRICE_CSV_H
