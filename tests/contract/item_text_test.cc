// The text of items made with a recalled array: every item is still the text of its own value,
// whatever the recalled array holds, and the recorded places find each item's text.
#include "contract/item_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The text of `values` made in `threads` runs, recalling `recall` when given, and the places of
// its items.
struct Made {
  std::unique_ptr<char[]> text;
  std::vector<std::uint32_t> begin;
  std::vector<std::uint8_t> length;
  std::vector<double> values;
  std::string joined;  // the runs' pieces one after the other

  orva::ItemRecall recall() const {
    return {values.data(), static_cast<int>(values.size()), text.get(), begin.data(),
            length.data()};
  }
};

Made make(const std::vector<double>& values, unsigned threads, const Made* recalled) {
  Made m;
  const int n = static_cast<int>(values.size());
  m.values = values;
  m.text.reset(new char[values.size() * orva::kMaxItemText + 1]);
  m.begin.resize(values.size());
  m.length.resize(values.size());
  const orva::ItemTextRuns runs = orva::item_text_runs(n, threads, 64);
  const orva::ItemPlaces places{m.begin.data(), m.length.data()};
  const orva::ItemRecall recall = recalled ? recalled->recall() : orva::ItemRecall{};
  for (unsigned k = 0; k < runs.runs; ++k) {
    const orva::ArrayText::Piece piece = orva::make_item_text_run(
        values.data(), runs, k, m.text.get(), recalled ? &recall : nullptr, &places);
    m.joined.append(m.text.get() + piece.begin, piece.end - piece.begin);
  }
  return m;
}

std::string plain_text(const std::vector<double>& values) {
  std::vector<char> out(values.size() * orva::kMaxItemText + 1);
  return std::string(out.data(), orva::write_items_text(
                                     values.data(), static_cast<int>(values.size()), out.data()));
}

// Three series of `len` values each, one after the other, from `seed`.
std::vector<double> series(int len, int seed) {
  std::vector<double> v;
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < len; ++i)
      v.push_back(static_cast<float>(100 + s * 50 + std::sin(0.1 * i + seed) * 7 + i * 0.01));
  return v;
}

TEST(ItemText, ItemsMadeWithARecalledArrayAreTheTextOfTheirOwnValues) {
  const std::vector<double> earlier = series(1000, 0);
  struct Case {
    const char* what;
    std::vector<double> values;
  };
  std::vector<Case> cases;
  cases.push_back({"the same values", earlier});
  cases.push_back({"each series a value longer", series(1001, 0)});
  cases.push_back({"each series a value shorter", series(999, 0)});
  cases.push_back({"each series twenty values longer", series(1020, 0)});
  cases.push_back({"other values altogether", series(1000, 5)});
  std::vector<double> changed = earlier;
  for (int i = 0; i < static_cast<int>(changed.size()); i += 97) changed[i] += 0.5;
  cases.push_back({"some values changed in place", changed});
  std::vector<double> zeros = earlier;
  for (int i = 0; i < 40; ++i) zeros[500 + i] = (i % 3 == 0) ? 0.0 : -0.0;
  cases.push_back({"zeros of both signs", zeros});
  std::vector<double> nans = earlier;
  nans[10] = std::nan("1");
  nans[11] = std::nan("2");
  nans[12] = HUGE_VAL;
  nans[13] = HUGE_VAL;
  cases.push_back({"NaN, repeated infinities", nans});
  cases.push_back({"empty", {}});

  // The recalled array with signed zeros and NaNs of its own, so that the new ones must not take
  // their text by value alone.
  std::vector<double> recalled_values = earlier;
  for (int i = 0; i < 40; ++i) recalled_values[500 + i] = (i % 3 == 0) ? -0.0 : 0.0;
  const Made recalled = make(recalled_values, 4, nullptr);
  ASSERT_EQ(recalled.joined, plain_text(recalled_values));

  for (const Case& c : cases) {
    for (unsigned threads : {1u, 4u}) {
      const Made made = make(c.values, threads, &recalled);
      EXPECT_TRUE(made.joined == plain_text(c.values)) << c.what << ", " << threads << " runs";
      // The places found the text of each item, as a recall of this array would take it.
      std::string by_places;
      for (std::size_t i = 0; i < c.values.size(); ++i)
        by_places.append(made.text.get() + made.begin[i], made.length[i]);
      EXPECT_TRUE(by_places == made.joined) << c.what << ", " << threads << " runs";
    }
  }
}

}  // namespace
