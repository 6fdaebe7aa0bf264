/*
 * Finds the folder of the module that contains this code and resolves relative paths against it,
 * returning the path unchanged when no folder is known.
 */
#include "core/library_folder.h"

#include "platform/file_system.h"
#include "platform/module_path.h"

namespace orva {

std::string library_folder() {
  return module_folder(reinterpret_cast<const void*>(&library_folder));
}

std::string resolve_solver_path(const std::string& path) {
  if (is_absolute_path(path)) return path;
  std::string folder = library_folder();
  if (folder.empty()) return path;
  if (path.empty()) return folder;
  return folder == "/" ? "/" + path : folder + "/" + path;
}

}  // namespace orva
