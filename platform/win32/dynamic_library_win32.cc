/*
 * Loads libraries by path and looks up functions, either in one library or across the modules the
 * process already holds. A handle from library_open serves library_function and ends with
 * library_close. Failed loads and lookups give null; only library_open also hands back the
 * system's text for the reason.
 */
#include <windows.h>
// (after windows.h, which it needs)
#include <psapi.h>

#include <vector>

#include "platform/dynamic_library.h"

namespace orva {
namespace {

std::string last_error_text() {
  // Read before anything else, since a later system call may replace the thread's error code.
  const DWORD code = GetLastError();
  char text[256];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) --n;
  return n > 0 ? std::string(text, n) : "error " + std::to_string(code);
}

}  // namespace

void* library_open(const char* path, std::string* error) {
  // A library given with its folder finds its own dependencies beside it first.
  const std::string file = path ? path : "";
  const bool with_folder = file.find_first_of("\\/") != std::string::npos;
  HMODULE library =
      LoadLibraryExA(file.c_str(), nullptr, with_folder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
  if (!library && error) *error = last_error_text();
  return reinterpret_cast<void*>(library);
}

void* library_function(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void library_close(void* library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}

void* loaded_function(const char* name) {
  std::vector<HMODULE> modules(64);
  DWORD needed = 0;
  for (;;) {
    const DWORD bytes = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
    if (!EnumProcessModules(GetCurrentProcess(), modules.data(), bytes, &needed)) return nullptr;
    // `needed` is the size of the full list, so a larger value than `bytes` means the list was cut
    // short. With 8-byte handles, 64 slots give 512 bytes; a `needed` of 800 grows the array to
    // 100 slots and asks again.
    if (needed <= bytes) break;
    modules.resize(needed / sizeof(HMODULE));
  }
  modules.resize(needed / sizeof(HMODULE));
  for (HMODULE module : modules) {
    if (FARPROC f = GetProcAddress(module, name)) return reinterpret_cast<void*>(f);
  }
  return nullptr;
}

}  // namespace orva
