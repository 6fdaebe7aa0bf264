// OrvaLink, loaded when a command needs the solver functions. Its load makes sure that a server
// answers: it starts the registered server when none does.
#ifndef ORVA_TOOLS_ORVACTL_LINK_LIBRARY_H
#define ORVA_TOOLS_ORVACTL_LINK_LIBRARY_H

#include <string>

#include "client/orva_link.h"
#include "solver/nx_solver.h"

namespace orvactl {

// The functions of OrvaLink that orvactl uses.
struct OrvaLink {
  decltype(&::NXNumSolvers) num_solvers;
  decltype(&::NXMaxSolverName) max_solver_name;
  decltype(&::NXGetSolverName) get_solver_name;
  decltype(&::NXSolverMaxForecastLen) max_forecast_len;
  decltype(&::NXSolverMinForecastLen) min_forecast_len;
  decltype(&::NXSolverMinInputLen) min_input_len;
  decltype(&::NXSolverMaxInputLen) max_input_len;
  decltype(&::NXSolverMinNumInputs) min_num_inputs;
  decltype(&::NXSolverMaxNumInputs) max_num_inputs;
  decltype(&::NXSolverMinNumOutputs) min_num_outputs;
  decltype(&::NXSolverMaxNumOutputs) max_num_outputs;
  decltype(&::NXSolverCalculateForecasts) calculate_forecasts;
  decltype(&::OrvaServerAddress) server_address;
  decltype(&::OrvaServerSetAddress) set_server_address;
  decltype(&::OrvaServerIsActive) server_is_active;
};

// Loads OrvaLink (once; later calls return the same) and points it at `address`. Null, with a
// message for people in `error`, when the library cannot be loaded.
const OrvaLink* load_orvalink(const std::string& address, std::string* error);

}  // namespace orvactl

#endif  // ORVA_TOOLS_ORVACTL_LINK_LIBRARY_H
