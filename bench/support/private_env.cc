/*
 * Creates a uniquely named folder tree and points this process's XDG variables into it. Children
 * copy the environment when they start, so the object must exist before them and outlive their use
 * of the folders.
 */
#include "support/private_env.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace orva_bench {
namespace {

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

}  // namespace

PrivateEnv::PrivateEnv() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orva-bench-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
  root_ = name.data();
  const std::string config = root_ + "/config";
  const std::string runtime = root_ + "/runtime";
  if (mkdir(config.c_str(), 0700) != 0 || mkdir(runtime.c_str(), 0700) != 0)
    throw std::runtime_error("cannot make the private settings folders");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  unsetenv("DISPLAY");
}

// FTW_DEPTH visits a folder after its contents, when it can be removed; FTW_PHYS removes symbolic
// links without following them.
PrivateEnv::~PrivateEnv() { nftw(root_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

}  // namespace orva_bench
