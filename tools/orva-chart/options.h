// The command line of orva-chart.
#ifndef ORVA_TOOLS_ORVA_CHART_OPTIONS_H
#define ORVA_TOOLS_ORVA_CHART_OPTIONS_H

#include <string>
#include <vector>

namespace chart_host {

enum class Mode { kHelp, kList, kRun };

struct Options {
  Mode mode = Mode::kRun;
  bool walk_forward = false;
  std::string solver;       // the keyword as given
  std::string csv_path;     // "" none, "-" standard output
  std::string svg_path;     // "" none
  std::string report_path;  // "" none; only with walk_forward
  std::string prices_path;
};

// False with a reason in *error for a command line that does not make sense.
bool parse_options(const std::vector<std::string>& args, Options* out, std::string* error);

// The text of --help.
const char* help_text();

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_OPTIONS_H
