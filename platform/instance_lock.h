// The single-instance lock: a per-user, named lock that lasts as long as the process holds it
// and disappears when the process ends, however it ends.
#ifndef ORVA_PLATFORM_INSTANCE_LOCK_H
#define ORVA_PLATFORM_INSTANCE_LOCK_H

namespace orva {

enum class InstanceLockResult { kAcquired, kHeldElsewhere, kUnavailable };

// Takes the lock `name` for the rest of this process's life. kHeldElsewhere when another process
// holds it; kUnavailable when the lock cannot be made at all (the caller goes on without it).
InstanceLockResult acquire_instance_lock(const char* name);

}  // namespace orva

#endif  // ORVA_PLATFORM_INSTANCE_LOCK_H
