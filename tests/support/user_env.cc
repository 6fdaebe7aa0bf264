/*
 * Keeps a test's settings and runtime folders, and its choice of solver library, apart from the
 * user's own by overriding variables in a copy of the environment. Changes to vars_ reach only
 * programs whose environment() is taken afterwards.
 */
#include "tests/support/user_env.h"

#include <sys/stat.h>

extern char** environ;

namespace orva_test {

UserEnv::UserEnv() {
  mkdir(config_home().c_str(), 0700);
  mkdir(runtime_dir().c_str(), 0700);
  vars_["XDG_CONFIG_HOME"] = config_home();
  vars_["XDG_RUNTIME_DIR"] = runtime_dir();
  vars_["DISPLAY"] = "";  // headless unless a test asks for a display
}

std::string UserEnv::server_path_value() const {
  return read_file(config_home() + "/Zentor/Orva/Vavarira Duvara/SOAP Server/ServerPath");
}

void UserEnv::use_fake_core(const std::string& script) {
  write_file(root_.file("fake.script"), script);
  vars_["ORVA_FAKE_SCRIPT"] = root_.file("fake.script");
  vars_["ORVA_FAKE_LOG"] = fake_log();
  vars_["LD_LIBRARY_PATH"] = build_path("fake-core");
}

void UserEnv::clear_fake_log() const { write_file(fake_log(), ""); }

std::vector<std::string> UserEnv::environment() const {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    // An inherited entry gives way to the override of the same name. For an empty DISPLAY the loop
    // below adds nothing back, so the variable disappears.
    if (!vars_.count(name)) out.push_back(entry);
  }
  for (const auto& [name, value] : vars_) {
    if (name == "DISPLAY" && value.empty()) continue;  // unset
    out.push_back(name + "=" + value);
  }
  return out;
}

}  // namespace orva_test
