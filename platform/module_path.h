// Where a loaded library file lives.
#ifndef ORVA_PLATFORM_MODULE_PATH_H
#define ORVA_PLATFORM_MODULE_PATH_H

#include <string>

namespace orva {

// The folder, without a trailing separator, of the library or program file that holds the code
// or data at `address`; empty when the loader cannot tell.
std::string module_folder(const void* address);

}  // namespace orva

#endif  // ORVA_PLATFORM_MODULE_PATH_H
