#include <dlfcn.h>

#include "platform/loaded_library.h"

namespace orva {

void* loaded_library_function(const char* library, const char* name) {
  // RTLD_NOLOAD only finds the library; the reference it takes is given back at once. A handle
  // looks in its own library first, then in what that library depends on.
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  void* function = dlsym(handle, name);
  dlclose(handle);
  return function;
}

}  // namespace orva
