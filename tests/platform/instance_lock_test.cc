// The instance lock's fallback folder in /tmp, used when the user has no runtime folder: taken
// only when it is this user's own, private folder. Each case runs in a child process with a
// private /tmp (a mount namespace of its own), so that no real folder of this machine is touched.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace orva_test {
namespace {

using orva::acquire_instance_lock;
using orva::InstanceLockResult;

// Runs `body` in a child with a private, empty /tmp and no XDG_RUNTIME_DIR; the child's exit code
// is what `body` returns (0 for as expected), or 99 when no private /tmp can be had.
int in_private_tmp(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // Without the right to make a mount namespace, a user namespace gives it.
    const bool isolated = unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    if (!isolated || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
      _exit(99);
    unsetenv("XDG_RUNTIME_DIR");
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string fallback_folder() { return "/tmp/orva-" + std::to_string(getuid()); }

void expect_in_private_tmp(const char* what, const std::function<int()>& body) {
  const int result = in_private_tmp(body);
  if (result == 99) GTEST_SKIP() << "no private /tmp here (mount namespaces are not available)";
  EXPECT_EQ(result, 0) << what;
}

TEST(InstanceLockFallback, IsMadePrivateAndHeldAgainstASecondProcess) {
  expect_in_private_tmp("made, taken, held", [] {
    if (acquire_instance_lock("orva test lock") != InstanceLockResult::kAcquired) return 1;
    struct stat st;
    if (lstat(fallback_folder().c_str(), &st) != 0 || (st.st_mode & 07777) != 0700) return 2;
    const pid_t other = fork();
    if (other == 0)
      _exit(acquire_instance_lock("orva test lock") == InstanceLockResult::kHeldElsewhere ? 0 : 3);
    int status = 0;
    waitpid(other, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
  });
}

TEST(InstanceLockFallback, AFolderThatIsNotThisUsersPrivateOneIsRefused) {
  const struct {
    const char* what;
    std::function<bool()> prepare;
  } cases[] = {
      {"open to others", [] { return mkdir(fallback_folder().c_str(), 0755) == 0; }},
      {"owned by another user",
       [] {
         if (getuid() != 0) return false;  // only root can give a folder away
         return mkdir(fallback_folder().c_str(), 0700) == 0 &&
                chown(fallback_folder().c_str(), 65534, 65534) == 0;
       }},
      {"a link to a private folder",
       [] {
         return mkdir("/tmp/real", 0700) == 0 &&
                symlink("/tmp/real", fallback_folder().c_str()) == 0;
       }},
      {"a file", [] { return creat(fallback_folder().c_str(), 0600) >= 0; }},
  };
  for (const auto& c : cases) {
    if (std::string(c.what) == "owned by another user" && getuid() != 0) continue;
    expect_in_private_tmp(c.what, [&] {
      if (!c.prepare()) return 1;
      return acquire_instance_lock("orva test lock") == InstanceLockResult::kUnavailable ? 0 : 2;
    });
  }
}

}  // namespace
}  // namespace orva_test
