// Private per-user state for one benchmark run: its own settings and runtime folders, set in this
// process's environment so that every program it starts (and every library it loads) sees them.
#ifndef ORVA_BENCH_SUPPORT_PRIVATE_ENV_H
#define ORVA_BENCH_SUPPORT_PRIVATE_ENV_H

#include <string>

namespace orva_bench {

class PrivateEnv {
 public:
  // Creates the folders (0700) and sets XDG_CONFIG_HOME and XDG_RUNTIME_DIR to them; unsets
  // DISPLAY so that a server started from here runs headless. Throws std::runtime_error when the
  // folders cannot be made.
  PrivateEnv();
  // Removes the folders with everything in them.
  ~PrivateEnv();
  PrivateEnv(const PrivateEnv&) = delete;
  PrivateEnv& operator=(const PrivateEnv&) = delete;

  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_PRIVATE_ENV_H
