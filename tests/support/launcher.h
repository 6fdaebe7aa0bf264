// A stand-in for the registered server program: a script that records every start, for tests of
// what a client launches and how.
#ifndef ORVA_TESTS_SUPPORT_LAUNCHER_H
#define ORVA_TESTS_SUPPORT_LAUNCHER_H

#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace orva_test {

// Registers `path` as the server program in `env`'s settings store, as the server itself does.
void register_server_path(const UserEnv& env, const std::string& path);

// A script at `path` (folders created) that appends "launched N" to its log at every start, N
// being the number of arguments it got, and then, with `then_server`, becomes the real server.
class Launcher {
 public:
  Launcher(const std::string& path, const std::string& log, bool then_server);
  const std::string& path() const { return path_; }
  // One line per start.
  std::vector<std::string> starts() const;

 private:
  std::string path_;
  std::string log_;
};

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_LAUNCHER_H
