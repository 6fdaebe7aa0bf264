// orvactl solvers: a table of the server's solvers with their kinds and limits.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "solver/solver_kind.h"
#include "tools/orvactl/command.h"
#include "tools/orvactl/link_library.h"
#include "tools/orvactl/solver_list.h"

namespace orvactl {
namespace {

// Both ends are included in the text: 1 and 64 give "1..64".
std::string range(int low, int high) { return std::to_string(low) + ".." + std::to_string(high); }

}  // namespace

int run_solvers(const Invocation& invocation) {
  // Arguments are checked before OrvaLink is loaded, because the load can start a server and a
  // mistyped command should not do that.
  if (!invocation.args.empty())
    return usage_error("solvers", "unexpected argument '" + invocation.args[0] + "'");
  std::string error;
  const OrvaLink* link = load_orvalink(invocation.address, &error);
  if (!link) return failure(error);
  std::vector<std::string> names;
  // The names are all collected before anything is printed, since the first column's width depends
  // on the longest one. A failure here thus leaves no partial table on stdout.
  if (!solver_names(*link, &names, &error)) return failure(error);

  // The column is at least as wide as its heading, "NAME", and grows to the longest solver name.
  size_t width = 4;
  for (const std::string& name : names) width = std::max(width, name.size());
  const int w = static_cast<int>(width);
  std::printf("%-*s  %-9s  %-16s  %-16s  %-8s  %s\n", w, "NAME", "KIND", "INPUT LENGTH",
              "FORECAST LENGTH", "INPUTS", "OUTPUTS");
  for (const std::string& name : names) {
    const char* s = name.c_str();
    // Used twice below: the kind is derived from the longest forecast length, which is also the
    // upper end of the forecast range.
    const int longest = link->max_forecast_len(s);
    std::printf("%-*s  %-9s  %-16s  %-16s  %-8s  %s\n", w, s, orva::solver_kind_name(longest),
                range(link->min_input_len(s), link->max_input_len(s)).c_str(),
                range(link->min_forecast_len(s), longest).c_str(),
                range(link->min_num_inputs(s), link->max_num_inputs(s)).c_str(),
                range(link->min_num_outputs(s), link->max_num_outputs(s)).c_str());
  }
  return kExitOk;
}

}  // namespace orvactl
