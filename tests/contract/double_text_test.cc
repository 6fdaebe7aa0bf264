// Text forms of doubles: what the writer produces, and what the plain reader takes or leaves.
#include "contract/double_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string text_of(double value) {
  char out[orva::kMaxDoubleText];
  return std::string(out, orva::format_double(value, out));
}

bool parse(const std::string& text, double* value) {
  return orva::parse_plain_double(text.data(), text.data() + text.size(), value);
}

TEST(FormatDouble, WritesTheShortestTextThatReadsBack) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {inf, "INF"},
      {-inf, "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {0.0, "0"},
      {-0.0, "-0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {100.0, "100"},
      {1e21, "1E+21"},
      {1e-7, "1E-07"},
      {123456789.123456789, "123456789.12345679"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {4.9e-324, "5E-324"},
      {-2.2250738585072014e-308, "-2.2250738585072014E-308"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(c.value), c.text) << c.text;
}

TEST(FormatDouble, EveryValueReadsBackAsTheSameBits) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isnan(value)) continue;
    const std::string text = text_of(value);
    ASSERT_LE(text.size(), orva::kMaxDoubleText);
    double back = 0;
    ASSERT_TRUE(parse(text, &back)) << text;
    std::uint64_t back_bits;
    std::memcpy(&back_bits, &back, sizeof back);
    ASSERT_EQ(back_bits, bits) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

TEST(ParsePlainDouble, TakesThePlainFormsOnly) {
  const struct {
    const char* text;
    bool taken;
    double value;
  } cases[] = {
      {"1", true, 1},
      {"-0", true, -0.0},
      {"0.1", true, 0.1},
      {"5.", true, 5},
      {"1E5", true, 1e5},
      {"1e-5", true, 1e-5},
      {"2.5E+3", true, 2500},
      {"99.613915468619467", true, 99.613915468619467},
      {"INF", true, HUGE_VAL},
      {"-INF", true, -HUGE_VAL},
      // Forms that the toolkit's reader has its own rules for, and out-of-range decimals.
      {"inf", false, 0},
      {"+INF", false, 0},
      {"Infinity", false, 0},
      {"nan", false, 0},
      {"+1", false, 0},
      {".5", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"0x10", false, 0},
      {"1,5", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"--1", false, 0},
      {"", false, 0},
      {"1e400", false, 0},
      {"&#49;", false, 0},
  };
  for (const auto& c : cases) {
    double value = 12345;
    EXPECT_EQ(parse(c.text, &value), c.taken) << '"' << c.text << '"';
    if (c.taken) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    } else {
      EXPECT_EQ(value, 12345) << c.text;  // untouched
    }
  }
  double nan = 0;
  ASSERT_TRUE(parse("NaN", &nan));
  EXPECT_TRUE(std::isnan(nan));
}

}  // namespace
