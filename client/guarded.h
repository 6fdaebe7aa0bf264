// The catch-all of the solver functions: no exception ever leaves an export.
#ifndef ORVA_CLIENT_GUARDED_H
#define ORVA_CLIENT_GUARDED_H

#include <limits>

#include "client/orva_link.h"

namespace orva::link {

// What an export returns when its work ended with an exception (0x80000000).
constexpr int kExceptionResult = std::numeric_limits<int>::min();
static_assert(static_cast<unsigned>(kExceptionResult) == 0x80000000u, "32-bit two's complement");

// What a forecast function returns when its exchange ended in a Client fault, whose toolkit status
// (1) would read as success (0x80000001).
constexpr int kClientFaultResult = ORVA_LINK_CLIENT_FAULT;
static_assert(static_cast<unsigned>(kClientFaultResult) == 0x80000001u, "32-bit two's complement");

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
