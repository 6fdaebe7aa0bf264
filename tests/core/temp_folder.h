// A temporary folder of solver definition files, removed with its contents at the end of scope.
#ifndef ORVA_TESTS_CORE_TEMP_FOLDER_H
#define ORVA_TESTS_CORE_TEMP_FOLDER_H

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace orva_test {

class TempFolder {
 public:
  // A new folder of a random name in the system's temporary folder (empty path when none could be
  // made); create_directory fails on a name that exists, so no two folders are ever shared.
  TempFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path() /
                             ("orvacore-" + std::to_string(random()) + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) path_ = candidate.generic_string();
    }
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << text;
  }

 private:
  std::string path_;
};

}  // namespace orva_test

#endif  // ORVA_TESTS_CORE_TEMP_FOLDER_H
