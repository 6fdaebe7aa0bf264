// Where the solver library itself lives.
#ifndef ORVA_CORE_LIBRARY_FOLDER_H
#define ORVA_CORE_LIBRARY_FOLDER_H

#include <string>

namespace orva {

// The folder that holds the library file, without a trailing separator; empty when the loader
// cannot tell.
std::string library_folder();

// path itself when absolute, else path taken relative to library_folder().
std::string resolve_solver_path(const std::string& path);

}  // namespace orva

#endif  // ORVA_CORE_LIBRARY_FOLDER_H
