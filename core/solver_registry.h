// The open solver set: the definitions read from the solver folder.
#ifndef ORVA_CORE_SOLVER_REGISTRY_H
#define ORVA_CORE_SOLVER_REGISTRY_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/solver_definition.h"

namespace orva {

using SolverHandle = std::shared_ptr<const SolverDefinition>;

class SolverRegistry {
 public:
  // The one set of the process.
  static SolverRegistry& instance();

  // Replaces the set with the definitions of the files "*.def" in folder, in file-name order. A
  // file that cannot be read, does not parse, or repeats an earlier name is skipped. False (and an
  // empty set) when the folder cannot be read.
  bool open(const std::string& folder);
  void close();

  int count() const;
  // Null when index is outside the set.
  SolverHandle at(int index) const;
  // Null when no solver has this name.
  SolverHandle find(const char* name) const;
  // Bytes that hold the longest name and its terminator (1 for an empty set).
  int max_name_bytes() const;

 private:
  mutable std::mutex mutex_;
  std::vector<SolverHandle> solvers_;  // guarded by mutex_
};

}  // namespace orva

#endif  // ORVA_CORE_SOLVER_REGISTRY_H
