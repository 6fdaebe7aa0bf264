/*
 * Answers questions about files and folders through direct POSIX calls that share no state.
 * Failure reads as false or, from canonical_path, as the path unchanged.
 */
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace orva {

// Names are appended in readdir's order, unsorted, behind what the vector already holds; false
// leaves it untouched.
bool list_folder(const std::string& folder, std::vector<std::string>* names) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  closedir(dir);
  return true;
}

bool regular_file_size(const std::string& path, std::uint64_t* size) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file passes; *size is written only on
  // success.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_readable_file(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

std::string canonical_path(const std::string& path) {
  char resolved[PATH_MAX];
  // realpath needs an existing path; otherwise the input comes back as given, perhaps still
  // relative.
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool is_absolute_path(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace orva
