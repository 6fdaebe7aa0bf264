// Program launch on Windows: WinExec of the registered path, shown normally. The path goes in
// quotes, so that a path with spaces starts that one program instead of the first word of it.
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/program_launch.h"

namespace orva {

bool launch_program(const char* path) {
  if (!path || !*path || std::strchr(path, '"')) return false;
  const std::string command = std::string("\"") + path + "\"";
  return WinExec(command.c_str(), SW_SHOW) > 31;
}

}  // namespace orva
