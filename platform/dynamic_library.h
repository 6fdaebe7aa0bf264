// Loading libraries at run time.
#ifndef ORVA_PLATFORM_DYNAMIC_LIBRARY_H
#define ORVA_PLATFORM_DYNAMIC_LIBRARY_H

#include <string>

namespace orva {

// Loads the library at `path` with all of its symbols bound now and kept private to it. Null,
// with the loader's reason in `error` (when not null), when it cannot be loaded.
void* library_open(const char* path, std::string* error);
// The address of the exported function `name` of `library`, or null.
void* library_function(void* library, const char* name);
void library_close(void* library);

// The exported function `name` of any library that the program has loaded already, or null when
// none of them has it.
void* loaded_function(const char* name);

}  // namespace orva

#endif  // ORVA_PLATFORM_DYNAMIC_LIBRARY_H
