#include <windows.h>

#include "platform/program_path.h"

namespace orva {

bool current_program_path(char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return false;
  buffer[0] = '\0';
  const DWORD size = capacity > MAXDWORD ? MAXDWORD : static_cast<DWORD>(capacity);
  const DWORD n = GetModuleFileNameA(nullptr, buffer, size);
  // A name that fills the whole buffer was cut short.
  if (n == 0 || n >= size) {
    buffer[0] = '\0';
    return false;
  }
  return true;
}

}  // namespace orva
