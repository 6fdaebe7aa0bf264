// One column of a price file, read as both tools read price files (tools/common/price_file.h).
#ifndef ORVA_TOOLS_ORVACTL_PRICE_CSV_H
#define ORVA_TOOLS_ORVACTL_PRICE_CSV_H

#include <string>
#include <vector>

namespace orvactl {

// Reads the numbers of column `column` (named as the price file reader matches names) from the
// price file at `path`, oldest first. False, with a message for people naming the file (and the
// line) in `error`, when the file cannot be read, lacks the column or is malformed.
bool read_price_column(const std::string& path, const std::string& column,
                       std::vector<double>* values, std::string* error);

}  // namespace orvactl

#endif  // ORVA_TOOLS_ORVACTL_PRICE_CSV_H
