// The shortest decimal that reads back as a given double, as digits and a power of ten.
#ifndef ORVA_CONTRACT_SHORTEST_DIGITS_H
#define ORVA_CONTRACT_SHORTEST_DIGITS_H

#include <cstdint>

namespace orva {

struct ShortestDigits {
  std::uint64_t digits;  // without trailing zeros (0 only for zero)
  int exponent;          // value = digits * 10^exponent
};

// For a finite double of either sign (the sign is not part of the result): the decimal with the
// fewest significant digits that lies within the double's rounding interval (so that a correctly
// rounding reader gives the double back), and of those the one nearest the double, a tie going to
// the even one.
ShortestDigits shortest_digits(double value);

}  // namespace orva

#endif  // ORVA_CONTRACT_SHORTEST_DIGITS_H
