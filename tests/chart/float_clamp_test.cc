/*
 * Checks clamp_to_float_range() against a table that runs from positive to negative infinity and
 * ends with not-a-number. Each result must equal the expected double and also stay finite once
 * narrowed to float.
 */
#include "chart/float_clamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using orva::chart::clamp_to_float_range;
using orva::chart::kFloatMax;
using orva::chart::kFloatMinNormal;

// Non-zero values closer to zero than the smallest normal float move out to it with their sign
// kept, so 1e-45 becomes kFloatMinNormal, while zero stays zero. The sign of zero needs signbit(),
// because -0.0 == 0.0.
TEST(FloatClamp, EveryRangeOfTheTable) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    double expected;
  } cases[] = {
      {inf, kFloatMax},
      {1e300, kFloatMax},
      {kFloatMax, kFloatMax},
      {3.4e38, 3.4e38},
      {5e37, 5e37},
      {1.5, 1.5},
      {kFloatMinNormal * 2, kFloatMinNormal * 2},
      {kFloatMinNormal, kFloatMinNormal},
      {1e-45, kFloatMinNormal},
      {std::numeric_limits<double>::denorm_min(), kFloatMinNormal},
      {0.0, 0.0},
      {-1e-45, -kFloatMinNormal},
      {-kFloatMinNormal, -kFloatMinNormal},
      {-kFloatMinNormal * 2, -kFloatMinNormal * 2},
      {-2.5, -2.5},
      {-3.4e38, -3.4e38},
      {-kFloatMax, -kFloatMax},
      {-1e300, -kFloatMax},
      {-inf, -kFloatMax},
      {std::nan(""), -kFloatMax},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clamp_to_float_range(c.x), c.expected) << "x = " << c.x;
    EXPECT_TRUE(std::isfinite(static_cast<float>(clamp_to_float_range(c.x)))) << "x = " << c.x;
  }
  // Zero keeps its sign.
  EXPECT_TRUE(std::signbit(clamp_to_float_range(-0.0)));
}

}  // namespace
