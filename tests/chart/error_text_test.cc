/*
 * Checks how write_error_text() joins a solver name and a message into a fixed field: cut to fit,
 * terminated and zero-filled. The helper written() makes the call and checks the field's tail,
 * then returns the text, which the table compares with the expected result.
 */
#include "chart/error_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using orva::chart::write_error_text;

std::string written(const char* solver, const char* message) {
  char field[kMsxTextSize];
  // Filler other than zero, so that a byte the function leaves alone fails the tail check below.
  std::memset(field, 'x', sizeof field);
  write_error_text(solver, message, field);
  EXPECT_EQ(field[kMsxTextSize - 1], '\0');
  const size_t n = std::strlen(field);
  for (size_t i = n; i < sizeof field; ++i) EXPECT_EQ(field[i], '\0') << "cleared at " << i;
  return field;
}

// Name, ": " and message share 99 characters: after an 80-character name, 99 - 80 - 2 = 17 of the
// message's 18 remain, so the final "t" is lost.
TEST(ErrorText, NameColonMessageCutAt99Characters) {
  const std::string name80(80, 'n');
  const std::string name99(99, 'n');
  const std::string name120(120, 'n');
  const std::string name97(97, 'n');
  struct Case {
    const char* solver;
    const char* message;
    std::string expected;
  } cases[] = {
      {"Theta", "Input is too long", "Theta: Input is too long"},
      {"", "Algorithm with such name not found", ": Algorithm with such name not found"},
      {nullptr, "Inconsistent inputs", ": Inconsistent inputs"},
      {name80.c_str(), "Input is too short", name80 + ": Input is too shor"},
      {name97.c_str(), "Calculation failed!", name97 + ": "},
      {name99.c_str(), "Calculation failed!", name99},
      {name120.c_str(), "Calculation failed!", name99},
  };
  for (const Case& c : cases) {
    const std::string text = written(c.solver, c.message);
    EXPECT_EQ(text, c.expected) << "solver of " << (c.solver ? std::strlen(c.solver) : 0)
                                << " characters";
    EXPECT_LE(text.size(), 99u);
  }
}

}  // namespace
