// On POSIX the sequence runs while the library loads: a LoadHook is constructed with the
// library's other objects, before dlopen (or the program's start) returns.
#include "platform/load_hook.h"

namespace orva {

LoadHook::LoadHook(LoadSequence sequence) noexcept { sequence(); }

void library_entered() noexcept {}

}  // namespace orva
