#include "chart/solver_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using orva::chart::fetch_solver_names;

// The solvers the stand-in reports; a name of "!" cannot be fetched, and one that starts with
// "target" is a target solver (a negative maximum forecast length), one with "filter" a filter.
int g_count = 0;
std::vector<std::string> g_names;
std::vector<std::pair<int, int>> g_fetches;  // index, capacity

int NX_CALL count() { return g_count; }
int NX_CALL name(int index, char* buffer, int capacity) {
  g_fetches.emplace_back(index, capacity);
  for (int i = 0; i < capacity; ++i)
    if (buffer[i] != '\0') return 99;  // the buffer must arrive cleared
  if (index < 0 || index >= static_cast<int>(g_names.size())) return 0;
  // As an int this is negative, which sets a failed fetch apart from the 0 for an index out of
  // range and the 1 for success.
  if (g_names[index] == "!") return 0x80000000;
  // Copies at most capacity - 1 characters; the last byte stays zero from the cleared buffer and
  // ends a name that was cut.
  std::strncpy(buffer, g_names[index].c_str(), static_cast<size_t>(capacity) - 1);
  return 1;
}

int NX_CALL max_forecast_len(const char* solver) {
  const std::string s = solver;
  if (s.rfind("target", 0) == 0) return -1;
  if (s.rfind("filter", 0) == 0) return 0;
  return 12;
}

TEST(SolverNames, EveryIndexIsAskedAndFailedFetchesAndTargetsLeaveNoGap) {
  struct Case {
    const char* what;
    int count;
    std::vector<std::string> names;
    std::vector<std::string> expected;
    int fetches;
  } cases[] = {
      {"no server", 0, {}, {}, 0},
      {"negative count", static_cast<int>(0x80000000), {}, {}, 0},
      {"one solver", 1, {"Naive"}, {"Naive"}, 1},
      {"five, the third failing", 5, {"A", "B", "!", "D", "E"}, {"A", "B", "D", "E"}, 5},
      {"spaces and hyphens kept",
       2,
       {"Holt-Winters Additive", " "},
       {"Holt-Winters Additive", " "},
       2},
      {"targets left out, filters kept",
       4,
       {"target Ridge", "Naive", "filter SMA", "target lagged"},
       {"Naive", "filter SMA"},
       4},
  };
  for (const Case& c : cases) {
    g_count = c.count;
    g_names = c.names;
    g_fetches.clear();
    EXPECT_EQ(fetch_solver_names(count, name, max_forecast_len), c.expected) << c.what;
    ASSERT_EQ(static_cast<int>(g_fetches.size()), c.fetches) << c.what;
    for (int i = 0; i < c.fetches; ++i) {
      EXPECT_EQ(g_fetches[i].first, i) << c.what;
      EXPECT_EQ(g_fetches[i].second, 100) << c.what;
    }
  }
}

TEST(SolverNames, LongNamesArriveCutTo99Characters) {
  g_count = 2;
  g_names = {std::string(150, 'q'), std::string(99, 'r')};
  const std::vector<std::string> names = fetch_solver_names(count, name, max_forecast_len);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], std::string(99, 'q'));
  EXPECT_EQ(names[1], std::string(99, 'r'));
}

}  // namespace
