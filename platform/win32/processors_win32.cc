/*
 * Counts the processors this process may run on, or the system's when its affinity mask is
 * unavailable.
 */
#include <windows.h>

#include "platform/processors.h"

namespace orva {

unsigned usable_processors() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned n = 0;
    // Each step clears the lowest set bit: 1011 takes three.
    for (; process != 0; process &= process - 1) ++n;
    return n;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}

}  // namespace orva
