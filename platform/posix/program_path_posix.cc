/*
 * Reads the running program's path from the /proc/self/exe link into the caller's buffer, leaving
 * an empty string on failure.
 */
#include <unistd.h>

#include "platform/program_path.h"

namespace orva {

bool current_program_path(char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return false;
  buffer[0] = '\0';
  ssize_t n = readlink("/proc/self/exe", buffer, capacity);
  // readlink cuts silently and adds no terminator, so a filled buffer counts as too small: a
  // capacity of 16 takes at most 15 bytes.
  if (n <= 0 || static_cast<std::size_t>(n) >= capacity) {
    buffer[0] = '\0';
    return false;
  }
  buffer[n] = '\0';
  return true;
}

}  // namespace orva
