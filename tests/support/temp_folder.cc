/*
 * Gives a test a folder that is deleted along with its TempDir object, and reads and writes whole
 * files in binary mode.
 */
#include "tests/support/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orva_test {
namespace {

void remove_tree(const std::string& path) {
  const std::string command = "rm -rf '" + path + "'";
  if (std::system(command.c_str()) != 0) {
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp replaces the six X in place, so the pattern must be writable and holds the real name
  // afterwards. An unset or empty TMPDIR means /tmp.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/orva-test-XXXXXX";
  if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() { remove_tree(path_); }

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as empty text, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string build_path(const std::string& relative) {
  return std::string(ORVA_BUILD_DIR) + "/" + relative;
}

}  // namespace orva_test
