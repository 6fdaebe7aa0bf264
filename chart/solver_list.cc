#include "chart/solver_list.h"

#include <string>
#include <vector>

#include "chart/solver_calls.h"
#include "chart/solver_names.h"

namespace orva::chart {
namespace {

// Released when the plug-in is unloaded.
std::vector<std::string>& entries() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

void build_solver_list() noexcept {
  try {
    const SolverNameCalls& nx = link_solver_name_calls();
    entries() = fetch_solver_names(nx.num_solvers, nx.get_solver_name, nx.max_forecast_len);
  } catch (...) {
    entries().clear();  // an allocation failure: offer nothing rather than fail the load
  }
}

std::int32_t solver_list_size() { return static_cast<std::int32_t>(entries().size()); }

const char* solver_list_name(std::int32_t position) {
  const std::vector<std::string>& list = entries();
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return "";
  return list[static_cast<std::size_t>(position)].c_str();
}

}  // namespace orva::chart
