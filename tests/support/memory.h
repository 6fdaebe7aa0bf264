// Memory readings of a process, from /proc.
#ifndef ORVA_TESTS_SUPPORT_MEMORY_H
#define ORVA_TESTS_SUPPORT_MEMORY_H

#include <sys/types.h>

namespace orva_test {

// The resident memory of a process, in kilobytes.
long resident_kb(pid_t pid);
// The most resident memory that the process has had so far, in kilobytes.
long peak_resident_kb(pid_t pid);

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_MEMORY_H
