// Every solver of the default set on hard inputs: constant series, series of the minimum length,
// extreme magnitudes and 100,000 points. Each call succeeds with finite values and non-negative
// variances, its parameter text fits what NXSolverMaxParamLen promised, and an update from that
// text gives the same numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "tests/core/core_test_support.h"

namespace {

using orva_test::kInf;

// Takes the solvers from the library's own list and asks each for its limits, so a solver added to
// the folder is tested without a change here. The first test runs each of them on every Shape,
// calculates, then feeds the resulting text to an update and compares the two runs. The second
// checks the solvers that forecast on a constant series, without a parameter buffer.
struct Shape {
  const char* what;
  int length;  // 0: the solver's minimum
  std::function<double(int t, int series, std::mt19937* rng)> value;
};

// A new distribution for each draw keeps no state between calls, so the generator's seed alone
// fixes the sequence.
double walk_step(std::mt19937* rng) { return std::normal_distribution<double>(0, 1)(*rng); }

class DefaultSolversTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(NXOpenSolverPath("ModelDrv"), 1); }
  void TearDown() override { NXCloseSolverPath(nullptr); }
};

TEST_F(DefaultSolversTest, HardInputsGiveFiniteReproducibleResults) {
  const Shape shapes[] = {
      {"constant", 50, [](int, int, std::mt19937*) { return 42.0; }},
      {"constant at the minimum length", 0, [](int, int, std::mt19937*) { return -3.0; }},
      {"zero", 30, [](int, int, std::mt19937*) { return 0.0; }},
      {"random walk at the minimum length", 0,
       [](int t, int s, std::mt19937* rng) { return 100 + t * 0.5 + s + walk_step(rng); }},
      {"huge values", 300,
       [](int t, int s, std::mt19937* rng) {
         // Squared values are near 1e24 but squared swings near 1e12, so subtracting such squares
         // leaves only about four of a double's sixteen digits.
         return 1e12 + 1e6 * std::sin(t * 0.3 + s) + 1e5 * walk_step(rng);
       }},
      {"tiny values", 300,
       [](int t, int, std::mt19937* rng) {
         // Squares here are about 1e-18, so a fixed tolerance suited to ordinary data would take
         // this series for a constant.
         return 1e-9 * (1 + std::sin(t * 0.2)) + 1e-11 * walk_step(rng);
       }},
      {"one jump", 200, [](int t, int, std::mt19937*) { return t < 100 ? 1.0 : 1000.0; }},
      {"100,000 points", 100000, nullptr},
  };
  for (int i = 0; i < NXNumSolvers(); ++i) {
    char name[300];
    ASSERT_EQ(NXGetSolverName(i, name, sizeof name), 1);
    const int max_f = NXSolverMaxForecastLen(name);
    // A limit of zero or below gives F = 0: the call then covers the input positions only.
    const int F = max_f > 0 ? std::min(max_f, 24) : 0;
    const int K = std::min(NXSolverMaxNumInputs(name), 5);
    const int outputs = std::min(NXSolverMaxNumOutputs(name), max_f < 0 ? 1 : 2);
    for (const Shape& shape : shapes) {
      const int n = shape.length ? shape.length : NXSolverMinInputLen(name);
      // Seeded again for each solver and shape, so a failure does not depend on what ran before
      // it.
      std::mt19937 rng(7);
      std::vector<double> in(static_cast<size_t>(K) * n);
      for (int s = 0; s < K; ++s) {
        double level = 50.0 + s;
        for (int t = 0; t < n; ++t) {
          if (shape.value) {
            in[s * n + t] = shape.value(t, s, &rng);
          } else {
            in[s * n + t] = (level += walk_step(&rng));
          }
        }
      }
      const size_t span = static_cast<size_t>(n) + F;
      std::vector<double> out(outputs * span, kInf), var(outputs * span, kInf);
      // With a negative limit the outputs also carry input: finite entries are known targets and
      // infinity marks a gap to fill. For n = 10 the even positions are known; below 6 points all
      // are, as half would be very few.
      if (max_f < 0) {
        // Known target values: the first input at every other position.
        for (int t = 0; t < n; ++t) out[t] = (t % 2 == 0 || n < 6) ? in[t] * 0.5 + 1 : kInf;
      }
      // The calculation writes over the targets, so the update needs copies to start from the same
      // state.
      const std::vector<double> known = out, known_var = var;
      const int P = NXSolverMaxParamLen(name, K, n, outputs, F);
      // The spare 1000 bytes leave room for a text longer than promised, which the length check
      // below can then report.
      std::vector<char> text(P + 1000, '\0');
      const std::string label = std::string(name) + ", " + shape.what;
      ASSERT_EQ(
          NXSolverCalculateForecasts(name, K, n, in.data(), outputs, F, out.data(), var.data(),
                                     nullptr, nullptr, 0, nullptr, P + 1000, text.data()),
          1)
          << label;
      for (size_t j = 0; j < out.size(); ++j) {
        ASSERT_TRUE(std::isfinite(out[j])) << label << " at " << j;
        ASSERT_TRUE(std::isfinite(var[j]) && var[j] >= 0.0) << label << " at " << j;
      }
      EXPECT_LE(static_cast<int>(std::strlen(text.data())), P) << label;
      std::vector<double> again = known, again_var = known_var;
      ASSERT_EQ(
          NXSolverUpdateForecasts(name, K, n, in.data(), outputs, F, again.data(), again_var.data(),
                                  nullptr, nullptr, 0, nullptr, P + 1000, text.data()),
          1)
          << label;
      // Equality is exact, so the text has to carry the parameters without any rounding loss.
      EXPECT_EQ(again, out) << label;
      EXPECT_EQ(again_var, var) << label;
    }
  }
}

TEST_F(DefaultSolversTest, ConstantSeriesIsForecastAsItself) {
  for (int i = 0; i < NXNumSolvers(); ++i) {
    char name[300];
    ASSERT_EQ(NXGetSolverName(i, name, sizeof name), 1);
    const int max_f = NXSolverMaxForecastLen(name);
    // These solvers need known target values, which this test does not supply.
    if (max_f < 0) continue;
    const int F = max_f > 0 ? 5 : 0;
    const int n = 40;
    std::vector<double> in(n, 7.25), out(n + F, kInf), var(n + F, kInf);
    // Null text with capacity 0 asks for no parameters back; the forecast has to succeed all the
    // same.
    ASSERT_EQ(NXSolverCalculateForecasts(name, 1, n, in.data(), 1, F, out.data(), var.data(),
                                         nullptr, nullptr, 0, nullptr, 0, nullptr),
              1)
        << name;
    for (int t = 0; t < n + F; ++t) {
      EXPECT_NEAR(out[t], 7.25, 1e-9) << name << " at " << t;
      // A constant series leaves no errors to estimate a variance from, so it must come out as
      // zero at forecast positions too.
      EXPECT_NEAR(var[t], 0.0, 1e-12) << name << " at " << t;
    }
  }
}

}  // namespace
