/*
 * Writes the files that lead a client to a server: the registered path and a shell script that can
 * stand in for the server. Each run of the script adds a line to the log, which starts() reads
 * back.
 */
#include "tests/support/launcher.h"

#include <sys/stat.h>

#include <sstream>

namespace orva_test {
namespace {

void make_folders(const std::string& path) {
  // Makes each parent but not the last part: "/a/b/c" gives /a and /a/b. Folders that already
  // exist are left as they are.
  for (size_t at = 1; at < path.size(); ++at)
    if (path[at] == '/') mkdir(path.substr(0, at).c_str(), 0700);
}

}  // namespace

void register_server_path(const UserEnv& env, const std::string& path) {
  const std::string value =
      env.config_home() + "/Zentor/Orva/Vavarira Duvara/SOAP Server/ServerPath";
  make_folders(value);
  write_file(value, path);
  chmod(value.c_str(), 0600);  // as the server writes it, whatever the test's umask
}

Launcher::Launcher(const std::string& path, const std::string& log, bool then_server)
    : path_(path), log_(log) {
  make_folders(path);
  std::string script = "#!/bin/sh\necho \"launched $#\" >> '" + log + "'\n";
  // exec replaces the shell, so the server keeps the PID of the launched script.
  if (then_server) script += "exec '" + build_path("bin/orvahost") + "'\n";
  write_file(path, script);
  chmod(path.c_str(), 0700);
}

std::vector<std::string> Launcher::starts() const {
  std::vector<std::string> lines;
  std::istringstream in(read_file(log_));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace orva_test
