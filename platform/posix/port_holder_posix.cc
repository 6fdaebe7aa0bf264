// The system's socket tables (/proc/net/tcp and tcp6) name the user of every listening socket.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/port_holder.h"

namespace orva {
namespace {

constexpr const char* kListening = "0A";

// The user of the socket listening on `port` in one table, or -1.
long listener_uid(const char* table, int port) {
  std::ifstream in(table);
  std::string line;
  std::getline(in, line);  // the column names
  char port_text[8];
  std::snprintf(port_text, sizeof port_text, ":%04X", port);
  while (std::getline(in, line)) {
    // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits;
    long uid = -1;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid))
      continue;
    const std::size_t colon = local.rfind(':');
    if (state == kListening && colon != std::string::npos && local.substr(colon) == port_text)
      return uid;
  }
  return -1;
}

long any_listener_uid(int port) {
  const long uid = listener_uid("/proc/net/tcp", port);
  return uid >= 0 ? uid : listener_uid("/proc/net/tcp6", port);
}

}  // namespace

bool port_held_by_another_user(int port) {
  const long uid = any_listener_uid(port);
  return uid >= 0 && static_cast<uid_t>(uid) != geteuid();
}

std::string loopback_port_holder(int port) {
  const long uid = any_listener_uid(port);
  if (uid < 0) return {};
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found && found->pw_name)
    return found->pw_name;
  return "uid " + std::to_string(uid);
}

}  // namespace orva
