// Results of the solver library. kOk is the only success; every other value is a failure that
// leaves the caller's buffers as they were.
#ifndef ORVA_CORE_STATUS_H
#define ORVA_CORE_STATUS_H

namespace orva {

enum Status : int {
  kOk = 1,
  kBadArgument = 0,        // a size of 0 or below, a null buffer, a length outside the limits
  kUnknownSolver = -1,     // no solver of that name is open
  kBadInput = -2,          // a non-finite input value, or too few known target values
  kBadSettings = -3,       // a setting in the parameter text is outside its range
  kNoParameters = -4,      // an update without usable fitted parameters
  kBufferTooSmall = -5,    // the parameter text does not fit the capacity given
  kNumericalFailure = -6,  // the method could not produce finite results
  kInternalError = -7,     // an unexpected fault (for example an allocation failure)
};

}  // namespace orva

#endif  // ORVA_CORE_STATUS_H
