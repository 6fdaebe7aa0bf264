// The full file name of the running program.
#ifndef ORVA_PLATFORM_PROGRAM_PATH_H
#define ORVA_PLATFORM_PROGRAM_PATH_H

#include <cstddef>

namespace orva {

// Bytes of the buffer in which the program's path is reported, terminator included.
constexpr std::size_t kProgramPathCapacity = 260;

// Writes the running program's full path into `buffer` (capacity bytes). False when it is unknown
// or does not fit; `buffer` then holds the empty text.
bool current_program_path(char* buffer, std::size_t capacity);

}  // namespace orva

#endif  // ORVA_PLATFORM_PROGRAM_PATH_H
