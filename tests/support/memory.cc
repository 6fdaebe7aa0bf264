/*
 * Finds the VmRSS line of a process's /proc status file and returns its number, which the kernel
 * gives in kB.
 */
#include "tests/support/memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace orva_test {

long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  // Reached when the file cannot be opened or has no such line, as for a process that has ended.
  return -1;
}

}  // namespace orva_test
