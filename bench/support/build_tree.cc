/*
 * Finds the build or installed tree through the /proc/self/exe link, so the caller's working
 * directory does not matter.
 */
#include "support/build_tree.h"

#include <unistd.h>

#include <stdexcept>

namespace orva_bench {

std::string program_folder() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) throw std::runtime_error("cannot find the running program's folder");
  // readlink adds no terminating null, so the length it returned bounds the string.
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

std::string program_path(const std::string& name) { return program_folder() + name; }

std::string library_path(const std::string& name) { return program_folder() + "../lib/" + name; }

}  // namespace orva_bench
