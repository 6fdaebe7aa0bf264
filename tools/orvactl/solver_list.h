// The solvers that the server offers, as OrvaLink reports them.
#ifndef ORVA_TOOLS_ORVACTL_SOLVER_LIST_H
#define ORVA_TOOLS_ORVACTL_SOLVER_LIST_H

#include <string>
#include <vector>

#include "tools/orvactl/link_library.h"

namespace orvactl {

// The solver names in the server's order. False, with a message for people, when no server
// answers at OrvaLink's address.
bool solver_names(const OrvaLink& link, std::vector<std::string>* names, std::string* error);

}  // namespace orvactl

#endif  // ORVA_TOOLS_ORVACTL_SOLVER_LIST_H
