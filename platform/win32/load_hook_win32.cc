// On Windows the loader's notification only records the load: under the loader's lock no
// program may be started, no library loaded and no socket used, and the load-time sequence does
// all three. The sequence runs once on the first call into the library instead, from whichever
// export and thread comes first; threads that arrive meanwhile wait until it has run.
//
// Every library that links this file gets its own copy, and so its own sequence and once-flag.
#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/load_hook.h"

namespace orva {
namespace {

std::atomic<LoadSequence> g_sequence{nullptr};
std::once_flag g_ran;

}  // namespace

LoadHook::LoadHook(LoadSequence sequence) noexcept { g_sequence.store(sequence); }

void library_entered() noexcept {
  std::call_once(g_ran, [] {
    if (const LoadSequence sequence = g_sequence.load()) sequence();
  });
}

}  // namespace orva

// The load itself is recorded by the library's LoadHook object, which the run time constructs
// before it calls this; nothing else happens here.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
