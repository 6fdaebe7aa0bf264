// The key = value text form and number formatting.
#include "core/key_value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks what the parser accepts and refuses and what the formatter must preserve, on strings
// alone with no solver opened. Reading and writing are tested together at the end, as a stored
// number has to survive both.
TEST(KeyValueTextTest, ParsesEntriesCommentsAndBlankLines) {
  std::vector<orva::KeyValue> e;
  // Five lines give three entries: the comment and the blank line drop out, outer spaces and the
  // carriage return are trimmed, and d keeps an empty value.
  ASSERT_TRUE(orva::parse_key_values("# header\n\n a = 1 \nb.c=two words # tail\r\nd =\n", &e));
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].key, "a");
  EXPECT_EQ(e[0].value, "1");
  EXPECT_EQ(e[1].key, "b.c");
  EXPECT_EQ(e[1].value, "two words");
  EXPECT_EQ(e[2].value, "");
  std::vector<orva::KeyValue> bad;
  EXPECT_FALSE(orva::parse_key_values("a = 1\nno equals\n", &bad));
  EXPECT_FALSE(orva::parse_key_values("bad key = 1\n", &bad));
}

TEST(KeyValueTextTest, NumberListsRejectAnythingButFiniteNumbers) {
  std::vector<double> v;
  EXPECT_TRUE(orva::parse_numbers("1, -2.5e3 4", &v));
  EXPECT_EQ(v, (std::vector<double>{1, -2500, 4}));
  // An empty list is refused too, and 1e999 is well formed but exceeds the range of a double.
  for (const char* bad : {"", "  ", "1 x", "nan", "inf", "1e999", "0x", ","}) {
    EXPECT_FALSE(orva::parse_numbers(bad, &v)) << bad;
  }
}

TEST(KeyValueTextTest, FormattedNumbersReadBackExactly) {
  // Includes a fraction with no finite binary form and both ends of the positive range.
  const double values[] = {0.1,
                           1.0 / 3,
                           -2.5e-300,
                           6.02214076e23,
                           0.0,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min()};
  for (double x : values) {
    double back = 0;
    ASSERT_TRUE(orva::parse_number(orva::format_number(x), &back)) << x;
    EXPECT_EQ(back, x);
  }
}

}  // namespace
