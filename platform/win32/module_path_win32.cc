/*
 * Finds the folder of the loaded module that contains a given address, or an empty string on
 * failure.
 */
#include <windows.h>

#include <vector>

#include "platform/module_path.h"

namespace orva {

std::string module_folder(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module))
    return {};
  std::vector<char> name(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(module, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    // A name that fills the buffer was cut short, so the buffer doubles from 260 and the search
    // gives up after 33280.
    if (n < name.size()) {
      std::string file(name.data(), n);
      const size_t separator = file.find_last_of("\\/");
      if (separator == std::string::npos) return ".";
      return file.substr(0, separator);
    }
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

}  // namespace orva
