#include "tools/orvactl/solver_list.h"

namespace orvactl {

bool solver_names(const OrvaLink& link, std::vector<std::string>* names, std::string* error) {
  const int count = link.num_solvers();
  // A count of 0 is also what a failed exchange gives; only the liveness check tells them apart.
  if (count <= 0 && !link.server_is_active(nullptr)) {
    *error = std::string("no server answers at ") + link.server_address() +
             " (and none could be started)";
    return false;
  }
  const int capacity = link.max_solver_name() > 0 ? link.max_solver_name() : 260;
  std::vector<char> buffer(static_cast<size_t>(capacity));
  for (int i = 0; i < count; ++i) {
    if (link.get_solver_name(i, buffer.data(), capacity) != 1) {
      *error = std::string("the server at ") + link.server_address() +
               " stopped answering while its solvers were listed";
      return false;
    }
    names->push_back(buffer.data());
  }
  return true;
}

}  // namespace orvactl
