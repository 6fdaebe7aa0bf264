// A library with the solver interface, loaded at run time: the solver library itself (the
// in-process floor) or OrvaLink (the same calls through the server). Each is loaded privately,
// so both can live in one process under the same function names.
#ifndef ORVA_BENCH_SUPPORT_SOLVER_LIBRARY_H
#define ORVA_BENCH_SUPPORT_SOLVER_LIBRARY_H

#include <string>

#include "solver/nx_solver.h"

namespace orva_bench {

class SolverLibrary {
 public:
  // Loads the library of ../lib with this file name. For the solver library (which has
  // NXOpenSolverPath) the solver folder "ModelDrv" is opened too. Throws std::runtime_error when
  // it cannot be loaded or lacks a function.
  explicit SolverLibrary(const std::string& file_name);
  ~SolverLibrary();
  SolverLibrary(const SolverLibrary&) = delete;
  SolverLibrary& operator=(const SolverLibrary&) = delete;

  // The solver functions that the benchmarks use.
  decltype(&NXNumSolvers) num_solvers = nullptr;
  decltype(&NXSolverMinInputLen) min_input_len = nullptr;
  decltype(&NXSolverMinForecastLen) min_forecast_len = nullptr;
  decltype(&NXSolverCalculateForecasts) calculate = nullptr;
  // OrvaLink's liveness check; null in the solver library.
  bool (*server_is_active)(const char*) = nullptr;

 private:
  void* handle_ = nullptr;
  decltype(&NXCloseSolverPath) close_path_ = nullptr;
};

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_SOLVER_LIBRARY_H
