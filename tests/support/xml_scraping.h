// Reading answers in tests without a parser: the text of an element, the items of an array.
#ifndef ORVA_TESTS_SUPPORT_XML_SCRAPING_H
#define ORVA_TESTS_SUPPORT_XML_SCRAPING_H

#include <string>
#include <vector>

namespace orva_test {

// The text of the first element named `name` (local name, any prefix) in `xml`, and whether it
// was there.
bool element_text(const std::string& xml, const std::string& name, std::string* text);
// The doubles of the items of array element `name` in `xml`.
std::vector<double> array_items(const std::string& xml, const std::string& name);
}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_XML_SCRAPING_H
