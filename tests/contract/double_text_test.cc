// Text forms of doubles: what the writer produces, and what the plain reader takes or leaves.
#include "contract/double_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The C++ library's shortest text, with the exponent marker in upper case as on the wire.
std::string library_text(double value) {
  char out[64];
  const std::to_chars_result r = std::to_chars(out, out + sizeof out, value);
  std::string text(out, r.ptr);
  const std::size_t e = text.find('e');
  if (e != std::string::npos) text[e] = 'E';
  return text;
}

TEST(FormatDouble, WritesTheLibrarysShortestTextOfEveryKindOfDouble) {
  std::mt19937_64 random(17);
  const auto expect_same = [](double value) {
    ASSERT_EQ(text_of(value), library_text(value)) << std::hexfloat << value;
  };
  for (int i = 0; i < 2000000; ++i) {  // every magnitude and sign
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) expect_same(value);
  }
  for (int i = 0; i < 300000; ++i) {  // the doubles of floats, as the plug-in sends prices
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) expect_same(f);
  }
  for (int i = 0; i < 300000; ++i) {  // short decimals, integers and subnormals
    expect_same(static_cast<double>(static_cast<std::int64_t>(random() >> (random() % 64))));
    expect_same(static_cast<double>(random() % 1000000) / 100);
    std::uint64_t bits = random() >> (12 + random() % 52);
    double subnormal;
    std::memcpy(&subnormal, &bits, sizeof subnormal);
    expect_same(subnormal);
  }
  for (int e = -1074; e <= 1023; ++e) {  // powers of two, whose lower interval is narrower
    const double p = std::ldexp(1.0, e);
    expect_same(p);
    expect_same(std::nextafter(p, 0.0));
    expect_same(std::nextafter(p, HUGE_VAL));
  }
  for (int e = -323; e <= 308; ++e) {  // powers of ten and their neighbours
    const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
    expect_same(p);
    expect_same(std::nextafter(p, 0.0));
    expect_same(std::nextafter(p, HUGE_VAL));
  }
  expect_same(std::numeric_limits<double>::max());
  expect_same(std::numeric_limits<double>::min());
  expect_same(std::numeric_limits<double>::denorm_min());
  expect_same(9007199254740993.0);
  expect_same(123456789012345680000.0);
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

// The fast decimal reader against the C library's (correctly rounded on every target; the C++
// library's reader of the 32-bit Windows build, which computes in extended precision there, rounds
// some short decimals twice): where it gives a value, the same bits and the same end.
void expect_read_as_library_does(const std::string& text, int* decided) {
  double fast = 0;
  const char* const end = text.data() + text.size();
  const char* stop = orva::read_plain_decimal(text.data(), end, &fast);
  // Followed by a byte that ends it, as in an item; alone, it may run on past the end.
  const std::string item = text + "<";
  double in_item = 0;
  const char* item_stop =
      orva::read_plain_decimal(item.data(), item.data() + item.size(), &in_item);
  ASSERT_EQ(stop, nullptr) << text;
  if (!item_stop) return;
  ++*decided;
  char* library_stop = nullptr;
  const double library = std::strtod(item.c_str(), &library_stop);
  ASSERT_EQ(item_stop - item.data(), library_stop - item.c_str()) << text;
  std::uint64_t a, b;
  std::memcpy(&a, &in_item, sizeof a);
  std::memcpy(&b, &library, sizeof b);
  ASSERT_EQ(a, b) << text;
}

TEST(ReadPlainDecimal, ReadsWhatTheLibraryReadsBitForBit) {
  std::mt19937_64 random(11);
  int decided = 0;
  // The shortest texts of doubles of every magnitude: nearly all decided by the fast reader.
  for (int i = 0; i < 300000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    expect_read_as_library_does(text_of(value), &decided);
  }
  EXPECT_GT(decided, 290000);
  // Decimals of 1 to 19 digits at every power of ten the table holds and a little beyond, written
  // with a fraction, with an exponent, and with leading zeros.
  for (int i = 0; i < 300000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 19);
    std::string w;
    for (int k = 0; k < digits; ++k) w += static_cast<char>('0' + random() % 10);
    const int q = -360 + static_cast<int>(random() % 690);
    const std::string sign = random() % 4 == 0 ? "-" : "";
    switch (random() % 3) {
      case 0:
        expect_read_as_library_does(sign + w + "e" + std::to_string(q), &decided);
        break;
      case 1: {
        const int point = static_cast<int>(random() % digits);
        expect_read_as_library_does(sign + w.substr(0, point + 1) + "." + w.substr(point + 1) +
                                        "E" + (q >= 0 ? "+" : "") + std::to_string(q),
                                    &decided);
        break;
      }
      default:
        expect_read_as_library_does(sign + "0.000" + w, &decided);
    }
  }
}

TEST(ReadPlainDecimal, DecidesTheDecimalsClosestToHalfwayBetweenTwoDoubles) {
  if (LDBL_MANT_DIG < 64) GTEST_SKIP() << "no exact midpoints in long double here";
  std::mt19937_64 random(13);
  int decided = 0;
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = random() & 0x7FEFFFFFFFFFFFFFu;
    if ((bits >> 52) == 0) bits |= std::uint64_t{1} << 52;  // normal
    double low;
    std::memcpy(&low, &bits, sizeof low);
    const double high = std::nextafter(low, HUGE_VAL);
    const long double middle = (static_cast<long double>(low) + high) / 2;  // exact
    // The midpoint to 17, 18 and 19 significant digits, and the decimals one unit either side.
    for (int digits = 17; digits <= 19; ++digits) {
      char text[64];
      std::snprintf(text, sizeof text, "%.*Le", digits - 1, middle);
      std::string s = text;
      expect_read_as_library_does(s, &decided);
      const std::size_t last = s.find('e') - 1;
      for (const int step : {-1, 1}) {
        std::string t = s;
        const int d = t[last] - '0' + step;
        if (d < 0 || d > 9) continue;
        t[last] = static_cast<char>('0' + d);
        expect_read_as_library_does(t, &decided);
      }
    }
  }
  EXPECT_GT(decided, 0);
}

TEST(ReadPlainDecimal, StopsAtTheEndOfTheDecimalAndLeavesTheRareForms) {
  const struct {
    const char* text;  // followed by "<"
    int length;        // of the decimal read, or 0 when it is left
  } cases[] = {
      {"1", 1},
      {"-12.5E+3", 8},
      {"0.000", 5},
      {"-0", 2},
      {"1e5x", 3},
      {"5.", 0},
      {"1e", 0},
      {"1e+", 0},
      {".5", 0},
      {"-", 0},
      {"1e12345", 0},
      {"12345678901234567890", 0},  // 20 digits
      {"1234567890123456789", 19},
      {"0.00000000000000000000000000001234567890123456789", 49},
      {"1e-400", 0},  // no normal double
      {"1e309", 0},
      {"2.2250738585072014E-308", 23},  // the least normal double
      {"1.7976931348623157E+308", 23},
  };
  for (const auto& c : cases) {
    const std::string text = std::string(c.text) + "<";
    double value = 0;
    const char* stop = orva::read_plain_decimal(text.data(), text.data() + text.size(), &value);
    EXPECT_EQ(stop ? stop - text.data() : 0, c.length) << c.text;
  }
}

}  // namespace
