/*
 * Answers two questions about the process, one with a constant.
 */
#include <windows.h>

#include "platform/library_threads.h"

namespace orva {

bool library_may_keep_threads() { return false; }

unsigned long current_process_id() { return GetCurrentProcessId(); }

}  // namespace orva
