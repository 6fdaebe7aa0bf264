// The little of the file system that the solver library and the tools need beyond the standard
// streams.
#ifndef ORVA_PLATFORM_FILE_SYSTEM_H
#define ORVA_PLATFORM_FILE_SYSTEM_H

#include <cstdint>
#include <string>
#include <vector>

namespace orva {

// The names of the entries of `folder` (without "." and ".."), in no particular order. False
// when the folder cannot be read.
bool list_folder(const std::string& folder, std::vector<std::string>* names);

// The size of the regular file at `path`; false for anything that is not a regular file.
bool regular_file_size(const std::string& path, std::uint64_t* size);

bool is_folder(const std::string& path);
bool is_readable_file(const std::string& path);

// `path` absolute, with links and "." / ".." resolved; `path` itself when that fails.
std::string canonical_path(const std::string& path);

// Whether `path` names a location without regard to the working folder.
bool is_absolute_path(const std::string& path);

// Whether the standard error stream is a terminal (a person watches it).
bool standard_error_is_terminal();

}  // namespace orva

#endif  // ORVA_PLATFORM_FILE_SYSTEM_H
