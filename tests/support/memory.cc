#include "tests/support/memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace orva_test {

namespace {

long status_kb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
  }
  return -1;
}

}  // namespace

long resident_kb(pid_t pid) { return status_kb(pid, "VmRSS:"); }
long peak_resident_kb(pid_t pid) { return status_kb(pid, "VmHWM:"); }

}  // namespace orva_test
