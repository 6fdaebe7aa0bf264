// The settings store on real folders: where values go, what it refuses, the modes it gives, and
// that a value is replaced whole.
#include "platform/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "tests/support/test_env.h"

namespace orva_test {
namespace {

using orva::settings_read_string;
using orva::settings_write_string;

// Everything under `folder`, as paths relative to it.
std::set<std::string> tree(const std::string& folder, const std::string& prefix = "") {
  // A folder that cannot be opened counts as empty; the caller gets no error.
  std::set<std::string> out;
  DIR* dir = opendir((folder + prefix).c_str());
  if (!dir) return out;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    // Entering these two would make the recursion loop on the same folder or climb to its parent.
    if (name == "." || name == "..") continue;
    // The slash leads, and the prefix carries the path down, so entries read "/Zentor" and then
    // "/Zentor/Value".
    const std::string relative = prefix + "/" + name;
    out.insert(relative);
    struct stat st;
    // lstat does not follow links, so a link to a folder is listed but not entered.
    if (lstat((folder + relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      const std::set<std::string> inner = tree(folder, relative);
      out.insert(inner.begin(), inner.end());
    }
  }
  closedir(dir);
  return out;
}

// Gives the permission bits with setuid, setgid and sticky. A path that cannot be examined gives
// 0, which matches none of the modes expected below.
mode_t mode_of(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Each test gets a fresh configuration root, which the store finds through XDG_CONFIG_HOME. The
// variable is not restored afterwards; the next SetUp overwrites it.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    config_ = root_.file("config");
    ASSERT_EQ(mkdir(config_.c_str(), 0700), 0);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  // The buffer starts full of 'x', so a failed read also shows what the store left in it: nothing
  // after "refused:" means that the store put an empty text there.
  std::string read_value(const char* key, const char* name, size_t capacity = 256) {
    std::string buffer(capacity, 'x');
    const bool ok = settings_read_string(key, name, &buffer[0], capacity);
    const std::string text = buffer.c_str();
    return ok ? text : "<refused:" + text + ">";
  }

  // The configuration root is a subfolder of this one, so a write that climbs one level out of it
  // still lands where tree() can see it.
  TempDir root_;
  std::string config_;
};

TEST_F(SettingsStore, AKeyIsAFolderUnderTheConfigurationRootAndAValueAFile) {
  ASSERT_TRUE(settings_write_string(orva::kServerKey, orva::kServerPathValue, "/opt/x/orvahost"));
  // The key's leading "Software" part does not show in the path; the parts after it become nested
  // folders.
  EXPECT_EQ(read_file(config_ + "/Zentor/Orva/Vavarira Duvara/SOAP Server/ServerPath"),
            "/opt/x/orvahost");
  EXPECT_EQ(read_value(orva::kServerKey, orva::kServerPathValue), "/opt/x/orvahost");
  // Either separator names the same key.
  EXPECT_EQ(read_value("Software/Zentor/Orva/Vavarira Duvara/SOAP Server", "ServerPath"),
            "/opt/x/orvahost");
}

TEST_F(SettingsStore, KeysAndNamesThatWouldLeaveTheirFolderAreRefused) {
  // Covers parent and current-folder steps, empty parts at the start, middle and end, and the
  // empty key, with both separators represented.
  const char* const keys[] = {
      "Software\\..\\Escaped",
      "Software\\Zentor\\..\\..\\x",
      "..",
      "Software\\.\\x",
      "Software\\\\x",
      "Software\\x\\",
      "\\x",
      "",
      "Software/Zentor//Orva",
      "Software\\x\\..",
  };
  for (const char* key : keys) {
    EXPECT_FALSE(settings_write_string(key, "Value", "v")) << key;
    EXPECT_EQ(read_value(key, "Value"), "<refused:>") << key;
  }
  // A name must be a single file name, so "a/b" is refused although it would stay below the key's
  // folder.
  const char* const names[] = {"", ".", "..", "a/b", "../ServerPath"};
  for (const char* name : names) {
    EXPECT_FALSE(settings_write_string("Software\\Zentor", name, "v")) << name;
    EXPECT_EQ(read_value("Software\\Zentor", name), "<refused:>") << name;
  }
  EXPECT_FALSE(settings_write_string(nullptr, "Value", "v"));
  EXPECT_FALSE(settings_write_string("Software\\Zentor", nullptr, "v"));
  EXPECT_FALSE(settings_write_string("Software\\Zentor", "Value", nullptr));
  // Listed from above the configuration root, so a folder made beside it would show as well.
  EXPECT_EQ(tree(root_.path()), (std::set<std::string>{"/config"})) << "nothing was created";
}

TEST_F(SettingsStore, FoldersAre0700AndValues0600WhateverTheUmask) {
  // With a umask of 0 the system strips no mode bits, so the modes seen below are the store's own
  // doing.
  const mode_t old_umask = umask(0);
  const bool written = settings_write_string("Software\\Zentor\\Orva", "Value", "v");
  // Restored before the assertion, which would otherwise leave the test with the umask still
  // changed.
  umask(old_umask);
  ASSERT_TRUE(written);
  EXPECT_EQ(mode_of(config_ + "/Zentor"), 0700u);
  EXPECT_EQ(mode_of(config_ + "/Zentor/Orva"), 0700u);
  EXPECT_EQ(mode_of(config_ + "/Zentor/Orva/Value"), 0600u);
}

TEST_F(SettingsStore, AValueIsReplacedWholeThroughATemporaryFile) {
  ASSERT_TRUE(settings_write_string("Software\\Zentor", "Value", "the old value"));
  const std::string value = config_ + "/Zentor/Value";
  // A reader that opened the old value goes on reading all of it.
  const int reader = open(value.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(settings_write_string("Software\\Zentor", "Value", "new"));
  char old_text[64] = {};
  // "the old value" has 13 characters. The open descriptor still refers to the replaced file; had
  // the store truncated and rewritten that file, this would read the 3 characters of "new".
  EXPECT_EQ(::read(reader, old_text, sizeof old_text - 1), 13);
  EXPECT_STREQ(old_text, "the old value");
  close(reader);
  EXPECT_EQ(read_value("Software\\Zentor", "Value"), "new");
  EXPECT_EQ(tree(config_), (std::set<std::string>{"/Zentor", "/Zentor/Value"}))
      << "no temporary file is left behind";

  // The write replaces a link in the value's place; it never writes through it.
  const std::string elsewhere = root_.file("elsewhere");
  // Lies outside the configuration root and holds a known text, so a write that followed the link
  // would change it.
  write_file(elsewhere, "untouched");
  ASSERT_EQ(unlink(value.c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), value.c_str()), 0);
  ASSERT_TRUE(settings_write_string("Software\\Zentor", "Value", "newer"));
  EXPECT_EQ(read_file(elsewhere), "untouched");
  EXPECT_EQ(read_value("Software\\Zentor", "Value"), "newer");
}

TEST_F(SettingsStore, AReadThatDoesNotFitOrFindsNoValueGivesTheEmptyText) {
  ASSERT_TRUE(settings_write_string("Software\\Zentor", "Value", "12345"));
  // Five characters and the terminator need exactly 6 bytes. With 5 the read is refused rather
  // than cut to "1234".
  EXPECT_EQ(read_value("Software\\Zentor", "Value", 6), "12345");
  EXPECT_EQ(read_value("Software\\Zentor", "Value", 5), "<refused:>");
  EXPECT_EQ(read_value("Software\\Zentor", "Missing"), "<refused:>");
  EXPECT_EQ(read_value("Software\\Nowhere", "Value"), "<refused:>");
  // A value that is a link is not followed.
  write_file(root_.file("elsewhere"), "/bin/sh");
  // The target is a readable file with text in it, so the refusal below comes from the link and
  // not from what it points to.
  ASSERT_EQ(symlink(root_.file("elsewhere").c_str(), (config_ + "/Zentor/Linked").c_str()), 0);
  EXPECT_EQ(read_value("Software\\Zentor", "Linked"), "<refused:>");
}

}  // namespace
}  // namespace orva_test
