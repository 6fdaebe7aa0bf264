// The float range clamp: every forecast value is made representable as a float before it is
// stored in a result series.
#ifndef ORVA_CHART_FLOAT_CLAMP_H
#define ORVA_CHART_FLOAT_CLAMP_H

namespace orva::chart {

// The largest finite float and the smallest positive normal float, as doubles.
constexpr double kFloatMax = 3.4028234663852886e38;
constexpr double kFloatMinNormal = 1.1754943508222875e-38;

// x within [-kFloatMax, kFloatMax], with magnitudes between 0 and kFloatMinNormal raised to
// kFloatMinNormal (0 stays 0); not-a-number becomes -kFloatMax.
double clamp_to_float_range(double x);

}  // namespace orva::chart

#endif  // ORVA_CHART_FLOAT_CLAMP_H
