/*
 * Answers that library threads may be kept, and reports the process id.
 */
#include <unistd.h>

#include "platform/library_threads.h"

namespace orva {

bool library_may_keep_threads() { return true; }

unsigned long current_process_id() { return static_cast<unsigned long>(getpid()); }

}  // namespace orva
