/*
 * Looks the typed name up in one pass, where an exact spelling wins at once and matches that
 * differ only in case are tallied on the way.
 */
#include "tools/common/name_choice.h"

#include <cctype>

namespace orva_tools {
namespace {

bool same_but_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

long choose_name(const std::vector<std::string>& names, const std::string& typed) {
  long found = kNoSuchName;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == typed) return static_cast<long>(i);
    if (!same_but_case(names[i], typed)) continue;
    // A third match stays ambiguous too, since found is then no longer kNoSuchName.
    found = found == kNoSuchName ? static_cast<long>(i) : kAmbiguousName;
  }
  return found;
}

}  // namespace orva_tools
