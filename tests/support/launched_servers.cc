/*
 * Finds one test's server processes by scanning /proc and ends them in two stages, first by a
 * request over the port, then by SIGKILL. Each wait scans /proc afresh, so servers that end
 * meanwhile drop out of the list.
 */
#include "tests/support/launched_servers.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

namespace orva_test {
namespace {

// Compares whole zero-separated entries, so a folder /tmp/a doesn't match /tmp/ab. The last entry
// may lack its zero byte.
bool has_entry(const std::string& environ_block, const std::string& entry) {
  size_t at = 0;
  while (at < environ_block.size()) {
    const size_t end = environ_block.find('\0', at);
    if (environ_block.compare(at, (end == std::string::npos ? environ_block.size() : end) - at,
                              entry) == 0)
      return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

bool alive(pid_t pid) {
  const std::string state = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (state.empty()) return false;
  // The state letter follows the command name, as in "12 (orvahost) S". The name may itself hold a
  // parenthesis, hence the search from the end. A zombie (Z) counts as gone, though its /proc
  // entry lasts until its parent reaps it.
  const size_t close = state.rfind(')');
  return close == std::string::npos || close + 2 >= state.size() || state[close + 2] != 'Z';
}

}  // namespace

std::vector<pid_t> launched_server_pids(const UserEnv& env) {
  std::vector<pid_t> out;
  const std::string entry = "XDG_RUNTIME_DIR=" + env.runtime_dir();
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (dirent* e = readdir(proc)) {
    if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
    const pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
    const std::string base = std::string("/proc/") + e->d_name;
    if (read_file(base + "/comm") != "orvahost\n") continue;
    if (has_entry(read_file(base + "/environ"), entry) && alive(pid)) out.push_back(pid);
  }
  closedir(proc);
  return out;
}

namespace {

bool wait_gone(const UserEnv& env, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!launched_server_pids(env).empty()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

void end_launched_servers(const UserEnv& env) {
  if (port_open()) {
    post(envelope("<Orva:Server-Stop><iDummy>0</iDummy></Orva:Server-Stop>"));
    wait_port(false, 5);
  }
  if (wait_gone(env, std::chrono::milliseconds(2000))) return;
  // Scans again, so only servers that outlived the two seconds are killed.
  for (pid_t pid : launched_server_pids(env)) kill(pid, SIGKILL);
  wait_gone(env, std::chrono::milliseconds(5000));
}

}  // namespace orva_test
