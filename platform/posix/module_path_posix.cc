/*
 * Finds the folder of the loaded library or program that contains an address, from the file name
 * dladdr reports.
 */
#include <dlfcn.h>

#include "platform/module_path.h"

namespace orva {

std::string module_folder(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
  std::string file = info.dli_fname;
  size_t slash = file.rfind('/');
  // A bare file name gives ".", and "/a.so" gives "/" rather than an empty string.
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

}  // namespace orva
