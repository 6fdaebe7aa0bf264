// The single-instance lock on POSIX: an exclusive, non-blocking flock on a file in the user's
// runtime folder. The kernel drops the lock when the process ends, however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/instance_lock.h"

namespace orva {
namespace {

// ${XDG_RUNTIME_DIR}, or a private folder of this user's in /tmp.
std::string runtime_folder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/') return xdg;
  std::string folder = "/tmp/orva-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st;
  // Refuse a folder that someone else made for us (or a link to one).
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 0077) != 0)
    return {};
  return folder;
}

std::string file_safe(const char* name) {
  std::string safe;
  for (const char* p = name; *p; ++p) {
    const char c = *p;
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    safe += plain ? c : '_';
  }
  if (safe.empty() || safe[0] == '.') safe.insert(0, "_");
  return safe + ".lock";
}

}  // namespace

InstanceLockResult acquire_instance_lock(const char* name) {
  if (!name) return InstanceLockResult::kUnavailable;
  const std::string folder = runtime_folder();
  if (folder.empty()) return InstanceLockResult::kUnavailable;
  const std::string path = folder + "/" + file_safe(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return InstanceLockResult::kUnavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? InstanceLockResult::kHeldElsewhere : InstanceLockResult::kUnavailable;
  }
  // The descriptor stays open, and so the lock held, until the process ends.
  return InstanceLockResult::kAcquired;
}

}  // namespace orva
