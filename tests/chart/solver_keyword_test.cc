/*
 * Checks how a solver name becomes a keyword in a fixed-size text field: spaces and hyphens go,
 * other characters stay, and the rest of the field is zeroed. Most tests fill the field with 'x'
 * first, so that stale bytes would show.
 */
#include "chart/solver_keyword.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using orva::chart::write_solver_keyword;

TEST(SolverKeyword, RemovesSpacesAndHyphensOnly) {
  struct Case {
    const char* name;
    const char* keyword;
  } cases[] = {
      {"Exponential Smoothing", "ExponentialSmoothing"},
      {"Holt-Winters Additive", "HoltWintersAdditive"},
      {"A B-C", "ABC"},
      {" - -- ", ""},
      {"", ""},
      {"x_y.z(1)\tTab", "x_y.z(1)\tTab"},  // underscores, dots, tabs and case stay
      {"Naive", "Naive"},
      {"a\xE2\x80\x93"
       "b",
       "a\xE2\x80\x93"
       "b"},  // an en dash is not a hyphen-minus
  };
  for (const Case& c : cases) {
    char field[kMsxTextSize];
    std::memset(field, 'x', sizeof field);
    write_solver_keyword(c.name, field);
    EXPECT_STREQ(field, c.keyword) << "name \"" << c.name << "\"";
    // Starts at the keyword's length, so the terminator itself is checked too; for an empty
    // keyword that means the whole field.
    for (size_t i = std::strlen(c.keyword); i < sizeof field; ++i)
      ASSERT_EQ(field[i], '\0') << "the whole field is cleared, name \"" << c.name << "\"";
  }
}

TEST(SolverKeyword, ANameOf99CharactersIsOfferedInFull) {
  std::string name, keyword;
  for (int i = 0; i < 33; ++i) {
    // 33 rounds of three characters make 99, and dropping the 33 hyphens leaves a keyword of 66.
    name += "a-b";  // 99 characters in all
    keyword += "ab";
  }
  char field[kMsxTextSize];
  write_solver_keyword(name.c_str(), field);
  EXPECT_EQ(std::string(field), keyword);

  // With nothing to remove, all 99 characters must fit in the field along with the terminator.
  const std::string plain(99, 'k');
  write_solver_keyword(plain.c_str(), field);
  EXPECT_EQ(std::string(field), plain);
}

TEST(SolverKeyword, NullNameGivesTheEmptyKeyword) {
  char field[kMsxTextSize];
  std::memset(field, 'x', sizeof field);
  write_solver_keyword(nullptr, field);
  for (char c : field) ASSERT_EQ(c, '\0');
}

}  // namespace
