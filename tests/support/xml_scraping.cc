/*
 * Finds values in XML answers by searching for angle brackets, with no state kept between calls.
 * element_text() compares names after dropping the prefix, while array_items() searches for the
 * name as given, so its caller includes any prefix.
 */
#include "tests/support/xml_scraping.h"

#include <cmath>
#include <cstdlib>

namespace orva_test {

bool element_text(const std::string& xml, const std::string& name, std::string* text) {
  size_t at = 0;
  while ((at = xml.find("<", at)) != std::string::npos) {
    // In a closing tag the slash right after the bracket ends the name at once, leaving it empty,
    // so only opening tags can match.
    size_t end = xml.find_first_of(" />", at + 1);
    if (end == std::string::npos) return false;
    std::string tag = xml.substr(at + 1, end - at - 1);
    const size_t colon = tag.find(':');
    if (colon != std::string::npos) tag = tag.substr(colon + 1);
    if (tag == name) {
      const size_t close = xml.find('>', at);
      if (xml[close - 1] == '/') {
        *text = "";
        return true;
      }
      const size_t stop = xml.find("</", close);
      *text = xml.substr(close + 1, stop - close - 1);
      return true;
    }
    ++at;
  }
  return false;
}

std::vector<double> array_items(const std::string& xml, const std::string& name) {
  std::vector<double> out;
  std::string inner;
  const size_t start = xml.find("<" + name);
  if (start == std::string::npos) return out;
  const size_t stop = xml.find("</" + name + ">", start);
  inner = xml.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
  size_t at = 0;
  while ((at = inner.find("<item", at)) != std::string::npos) {
    const size_t close = inner.find('>', at);
    const size_t end = inner.find("</item>", close);
    const std::string value = inner.substr(close + 1, end - close - 1);
    out.push_back(value == "INF"    ? HUGE_VAL
                  : value == "-INF" ? -HUGE_VAL
                                    : std::strtod(value.c_str(), nullptr));
    // Without a closing item tag end is npos, and the next find from there ends the loop.
    at = end;
  }
  return out;
}

}  // namespace orva_test
