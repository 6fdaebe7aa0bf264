// The settings store on POSIX: the user's configuration folder stands for the user's hive.
//   key "Software\\Zentor\\Orva\\Vavarira Duvara\\SOAP Server", value "ServerPath"
//   -> ${XDG_CONFIG_HOME:-$HOME/.config}/Zentor/Orva/Vavarira Duvara/SOAP Server/ServerPath
// A key is a folder (created 0700), a string value a file (0600) holding the text's bytes. A value
// is read only from folders and a file that are the caller's and writable by nobody else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace orva {
namespace {

// The folder that stands for the user's hive, or empty when there is none.
std::string config_root() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config";
  return {};
}

// Turns a key path into folder components under the root. The leading "Software" component is the
// hive's own part and is dropped. False for a key that would leave the root ("..", empty parts).
// `root`, when given, receives the root that the folder lies under.
bool key_folder(const char* key, std::string* folder, std::string* root_out = nullptr) {
  std::string root = config_root();
  if (root.empty() || !key) return false;
  if (root_out) *root_out = root;
  std::string path = root;
  std::string part;
  bool first = true;
  for (const char* p = key;; ++p) {
    if (*p == '\\' || *p == '/' || *p == '\0') {
      if (part.empty() || part == "." || part == "..") return false;
      if (!(first && part == "Software")) path += "/" + part;
      first = false;
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  *folder = path;
  return true;
}

bool valid_value_name(const char* name) {
  return name && *name && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

bool make_folders(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') {
      std::string prefix = path.substr(0, at);
      if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// True when only the caller can have written the object: it is the caller's and nobody else may
// write to it.
bool private_to_caller(const struct stat& st) {
  return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Opens the file that `parts` name, one folder after another below `root`, for reading, following
// no symbolic link below the root. -1 unless the root, every folder on the way and the file itself
// (a regular file) are private to the caller: a value that another user could have written is not
// the caller's setting. Each object is checked once it is open, so that nothing can be swapped in
// between the check and the read.
int open_private_file(const std::string& root, const std::vector<std::string>& parts) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t i = 0; fd >= 0; ++i) {
    const bool file = i == parts.size();
    struct stat st;
    if (fstat(fd, &st) != 0 || !private_to_caller(st) ||
        !(file ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode)))
      break;
    if (file) return fd;
    // Never blocks, not even on a FIFO planted under the value's name; a file ignores the flag.
    const int next = openat(fd, parts[i].c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  if (fd >= 0) close(fd);
  return -1;
}

// The components of `path` below `root`, followed by `name`.
std::vector<std::string> parts_below(const std::string& root, const std::string& path,
                                     const char* name) {
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t at = root.size(); at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += path[at];
    }
  }
  parts.push_back(name);
  return parts;
}

}  // namespace

bool settings_write_string(const char* key, const char* name, const char* value) {
  std::string folder;
  if (!value || !valid_value_name(name) || !key_folder(key, &folder) || !make_folders(folder))
    return false;
  const std::string target = folder + "/" + name;
  std::string temp = target + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && write_all(fd, value, std::strlen(value));
  ok = (close(fd) == 0) && ok;
  if (ok && rename(temp.c_str(), target.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

bool settings_read_string(const char* key, const char* name, char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return false;
  buffer[0] = '\0';
  std::string folder, root;
  if (!valid_value_name(name) || !key_folder(key, &folder, &root)) return false;
  int fd = open_private_file(root, parts_below(root, folder, name));
  if (fd < 0) return false;
  std::size_t used = 0;
  bool fits = true;
  for (;;) {
    char chunk[256];
    ssize_t r = read(fd, chunk, sizeof chunk);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) fits = false;
    if (r <= 0) break;
    if (used + static_cast<std::size_t>(r) >= capacity) {
      fits = false;
      break;
    }
    std::memcpy(buffer + used, chunk, static_cast<std::size_t>(r));
    used += static_cast<std::size_t>(r);
  }
  close(fd);
  // A string value ends at its first terminator, as the stored text of a string does.
  if (!fits) {
    buffer[0] = '\0';
    return false;
  }
  buffer[used] = '\0';
  return true;
}

}  // namespace orva
