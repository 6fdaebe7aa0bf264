// How many processors this process may run on.
#ifndef ORVA_PLATFORM_PROCESSORS_H
#define ORVA_PLATFORM_PROCESSORS_H

namespace orva {

// The processors that the system lets this process run on (those of its affinity where the
// system has one, which may be fewer than the machine has), at least 1.
unsigned usable_processors();

}  // namespace orva

#endif  // ORVA_PLATFORM_PROCESSORS_H
