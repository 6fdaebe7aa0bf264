/*
 * Loads the solver definitions of a folder and hands them out under a mutex. open reads and parses
 * into a local list and swaps it in at the end, so lookups see either the old set or the new one.
 * at and find return shared handles, which keep a definition alive after open or close drops it
 * from the set.
 */
#include "core/solver_registry.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/file_system.h"

namespace orva {
namespace {

constexpr size_t kMaxDefinitionBytes = 1 << 16;
constexpr const char kSuffix[] = ".def";

bool has_suffix(const std::string& name) {
  // Without the terminator the suffix is 4 characters; a file named just ".def" is too short to
  // match.
  const size_t n = sizeof(kSuffix) - 1;
  return name.size() > n && name.compare(name.size() - n, n, kSuffix) == 0 && name[0] != '.';
}

bool read_small_file(const std::string& path, std::string* text) {
  std::uint64_t size = 0;
  if (!regular_file_size(path, &size) || size > kMaxDefinitionBytes) {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  // An empty file sets failbit on buf, not on in, so it passes as empty text and is left for the
  // parser to refuse.
  if (!in.good() && !in.eof()) return false;
  *text = buf.str();
  return text->find('\0') == std::string::npos;
}

}  // namespace

SolverRegistry& SolverRegistry::instance() {
  static SolverRegistry registry;
  return registry;
}

bool SolverRegistry::open(const std::string& folder) {
  std::vector<std::string> files;
  const bool readable = list_folder(folder, &files);
  files.erase(std::remove_if(files.begin(), files.end(),
                             [](const std::string& name) { return !has_suffix(name); }),
              files.end());
  // list_folder gives no order, and the first of two equal solver names wins: sorting makes a.def
  // prevail over b.def on every run.
  std::sort(files.begin(), files.end());
  std::vector<SolverHandle> solvers;
  for (const std::string& file : files) {
    std::string text, error;
    if (!read_small_file(folder + "/" + file, &text)) continue;
    auto def = std::make_shared<SolverDefinition>();
    if (!parse_solver_definition(text, def.get(), &error)) continue;
    bool duplicate = std::any_of(solvers.begin(), solvers.end(),
                                 [&](const SolverHandle& s) { return s->name == def->name; });
    if (!duplicate) solvers.push_back(std::move(def));
  }
  // Taken after the files are read, so slow disk access does not hold up lookups.
  std::lock_guard<std::mutex> lock(mutex_);
  solvers_ = std::move(solvers);
  return readable;
}

void SolverRegistry::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  solvers_.clear();
}

int SolverRegistry::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(solvers_.size());
}

SolverHandle SolverRegistry::at(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(solvers_.size())) return nullptr;
  return solvers_[index];
}

SolverHandle SolverRegistry::find(const char* name) const {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const SolverHandle& s : solvers_) {
    if (std::strcmp(s->name.c_str(), name) == 0) return s;
  }
  return nullptr;
}

int SolverRegistry::max_name_bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t longest = 0;
  for (const SolverHandle& s : solvers_) longest = std::max(longest, s->name.size());
  return static_cast<int>(longest) + 1;
}

}  // namespace orva
