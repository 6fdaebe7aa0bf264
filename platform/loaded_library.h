// Functions of a library that the process has already loaded.
#ifndef ORVA_PLATFORM_LOADED_LIBRARY_H
#define ORVA_PLATFORM_LOADED_LIBRARY_H

namespace orva {

// The address of the function `name` as the already loaded library `library` (the name that the
// loader knows it by, such as its soname) defines it; null when that library is not loaded or
// has no such function. Nothing is loaded, and the program's global scope is not searched: a
// function of the same name in another library is never the answer.
void* loaded_library_function(const char* library, const char* name);

}  // namespace orva

#endif  // ORVA_PLATFORM_LOADED_LIBRARY_H
