// Threads that a shared library keeps from one of its calls to the next.
#ifndef ORVA_PLATFORM_LIBRARY_THREADS_H
#define ORVA_PLATFORM_LIBRARY_THREADS_H

namespace orva {

// Whether a library may keep threads between its calls and end them when it is unloaded. On POSIX
// a library's static objects are destroyed before its code goes away, and may wait there for its
// threads to end. On Windows they are destroyed under the loader's lock, which every thread that
// ends needs: a library that waited there for its threads would never return, so its threads end
// before the call that started them returns.
bool library_may_keep_threads();

// The current process's identity: a child made by forking has none of its parent's threads, and
// tells itself from the process that started them by this.
unsigned long current_process_id();

}  // namespace orva

#endif  // ORVA_PLATFORM_LIBRARY_THREADS_H
