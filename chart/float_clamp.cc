/*
 * Bounds a double so that narrowing it to float gives neither infinity nor a subnormal.
 */
#include "chart/float_clamp.h"

namespace orva::chart {

double clamp_to_float_range(double x) {
  // NaN compares false with everything, so the range tests below would let it through.
  if (x != x) return -kFloatMax;  // not a number
  if (x >= kFloatMax) return kFloatMax;
  if (x <= -kFloatMax) return -kFloatMax;
  if (x > 0 && x <= kFloatMinNormal) return kFloatMinNormal;
  if (x < 0 && x >= -kFloatMinNormal) return -kFloatMinNormal;
  return x;
}

}  // namespace orva::chart
