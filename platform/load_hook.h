// A shared library's load-time sequence.
//
// A library declares its sequence once, with a LoadHook object at namespace scope. On POSIX the
// sequence runs while the library is loaded (the object's construction). On Windows nothing
// heavy may run under the loader's lock (no processes, no libraries, no sockets), so the load
// only records that it happened, and the sequence runs on the first call into the library:
// every export calls library_entered() first, which runs the sequence exactly once, whichever
// thread comes first; other threads wait until it has run.
#ifndef ORVA_PLATFORM_LOAD_HOOK_H
#define ORVA_PLATFORM_LOAD_HOOK_H

namespace orva {

using LoadSequence = void (*)() noexcept;

class LoadHook {
 public:
  explicit LoadHook(LoadSequence sequence) noexcept;
  LoadHook(const LoadHook&) = delete;
  LoadHook& operator=(const LoadHook&) = delete;
};

// Called first by every export of a library with a LoadHook.
void library_entered() noexcept;

}  // namespace orva

#endif  // ORVA_PLATFORM_LOAD_HOOK_H
