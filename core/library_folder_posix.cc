/*
 * Asks the dynamic loader which file holds library_folder itself, and uses that file's folder as
 * the base for relative paths.
 */
#include <dlfcn.h>

#include "core/library_folder.h"

namespace orva {

std::string library_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&library_folder), &info) == 0 || !info.dli_fname) return {};
  std::string file = info.dli_fname;
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

std::string resolve_solver_path(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string folder = library_folder();
  if (folder.empty()) return path;
  if (path.empty()) return folder;
  // The root already ends in a slash: "/" and "a.txt" give "/a.txt", not "//a.txt".
  return folder == "/" ? "/" + path : folder + "/" + path;
}

}  // namespace orva
