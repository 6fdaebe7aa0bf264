// Private temporary folders and whole-file reading and writing, for the tests and the benchmarks.
#ifndef ORVA_TESTS_SUPPORT_TEMP_FOLDER_H
#define ORVA_TESTS_SUPPORT_TEMP_FOLDER_H

#include <string>

namespace orva_test {

// A fresh temporary folder, removed with everything in it at the end of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

// Paths of the build tree.
std::string build_path(const std::string& relative);

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_TEMP_FOLDER_H
