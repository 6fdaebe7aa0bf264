// Choosing one of the names a server offers from what a person typed, in any letter case.
#ifndef ORVA_TOOLS_COMMON_NAME_CHOICE_H
#define ORVA_TOOLS_COMMON_NAME_CHOICE_H

#include <string>
#include <vector>

namespace orva_tools {

constexpr long kNoSuchName = -1;
constexpr long kAmbiguousName = -2;

// The position in `names` of `typed`: the name spelled exactly so, else the one name that differs
// from it in letter case only (ASCII). kNoSuchName when none is; kAmbiguousName when several are
// and none is spelled exactly so.
long choose_name(const std::vector<std::string>& names, const std::string& typed);

}  // namespace orva_tools

#endif  // ORVA_TOOLS_COMMON_NAME_CHOICE_H
