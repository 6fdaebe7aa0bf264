// The single-instance lock on Windows: a named mutex of this logon (no global prefix). Its
// existence is what counts: it is created without being owned and its handle stays open until
// the process ends, when the system removes it.
#include <windows.h>

#include "platform/instance_lock.h"

namespace orva {

InstanceLockResult acquire_instance_lock(const char* name) {
  if (!name) return InstanceLockResult::kUnavailable;
  if (HANDLE existing = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name)) {
    CloseHandle(existing);
    return InstanceLockResult::kHeldElsewhere;
  }
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (!mutex) return InstanceLockResult::kUnavailable;
  // Another process created it between the two calls.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return InstanceLockResult::kHeldElsewhere;
  }
  return InstanceLockResult::kAcquired;  // the handle is kept until the process ends
}

}  // namespace orva
