// The per-user state of one test: its own settings and runtime folders, and the environment of
// the programs it starts.
#ifndef ORVA_TESTS_SUPPORT_USER_ENV_H
#define ORVA_TESTS_SUPPORT_USER_ENV_H

#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace orva_test {

// Per-user state of one test: its own settings and runtime folders, and the environment that the
// programs it starts receive (the test process's environment plus these overrides).
class UserEnv {
 public:
  UserEnv();
  std::string config_home() const { return root_.file("config"); }
  std::string runtime_dir() const { return root_.file("runtime"); }
  // The registered server path as the settings store holds it, or "" when absent.
  std::string server_path_value() const;
  // Swaps in the scripted fake solver library with `script`; its call log is `fake_log()`.
  void use_fake_core(const std::string& script);
  std::string fake_log() const { return root_.file("fake.log"); }
  std::string read_fake_log() const { return read_file(fake_log()); }
  void clear_fake_log() const;
  std::map<std::string, std::string>& vars() { return vars_; }
  std::vector<std::string> environment() const;
  const TempDir& root() const { return root_; }

 private:
  TempDir root_;
  std::map<std::string, std::string> vars_;
};

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_USER_ENV_H
