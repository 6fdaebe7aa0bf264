/*
 * Wraps the dlopen family for loading a library, finding functions in it or in the whole process,
 * and closing it.
 */
#include <dlfcn.h>

#include "platform/dynamic_library.h"

namespace orva {

void* library_open(const char* path, std::string* error) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library && error) {
    // Read at once after the failure, because a later dl call can replace or clear the text.
    const char* why = dlerror();
    *error = why ? why : "unknown reason";
  }
  return library;
}

void* library_function(void* library, const char* name) { return dlsym(library, name); }

void library_close(void* library) {
  if (library) dlclose(library);
}

void* loaded_function(const char* name) { return dlsym(RTLD_DEFAULT, name); }

}  // namespace orva
