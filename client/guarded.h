// The catch-all of the solver functions: no exception ever leaves an export.
#ifndef ORVA_CLIENT_GUARDED_H
#define ORVA_CLIENT_GUARDED_H

#include <limits>

namespace orva::link {

// What an export returns when its work ended with an exception (0x80000000).
constexpr int kExceptionResult = std::numeric_limits<int>::min();
static_assert(static_cast<unsigned>(kExceptionResult) == 0x80000000u, "32-bit two's complement");

// Runs `work` and returns its result, or kExceptionResult when it throws. Whatever `work` owns
// (its call context above all) is released while the exception unwinds.
template <typename Work>
int guarded(Work&& work) noexcept {
  try {
    return work();
  } catch (...) {
    return kExceptionResult;
  }
}

}  // namespace orva::link

#endif  // ORVA_CLIENT_GUARDED_H
