/*
 * Counts the processors this process may run on: its affinity mask on Linux, otherwise those
 * online, and at least 1.
 */
#if defined(__linux__)
#include <sched.h>
#endif
#include <unistd.h>

#include "platform/processors.h"

namespace orva {

unsigned usable_processors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  // Linux gets here too when sched_getaffinity fails, for instance because cpu_set_t is too small
  // for the machine.
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

}  // namespace orva
