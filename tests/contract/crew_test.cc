// The crew: every part of every piece of work runs exactly once, on whichever thread takes it,
// also when pieces of work follow each other at once, a helper comes late to one, or the
// helpers are roused before one (or before none: the crew still ends).
#include "contract/crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace {

TEST(Crew, EveryPartOfEveryRoundRunsOnce) {
  orva::Crew crew(orva::Crew::kMostHelpers);
  ASSERT_GE(crew.size(), 1u);
  std::vector<std::atomic<int>> runs(64);
  for (int round = 0; round < 2000; ++round) {
    const unsigned parts = 1 + static_cast<unsigned>(round % 40);
    for (auto& r : runs) r.store(0);
    const std::function<void(unsigned)> part = [&](unsigned k) { runs[k].fetch_add(1); };
    if (round % 3 == 0) crew.rouse();
    if (round % 2 == 0) {
      crew.run(parts, part);
    } else {  // the caller works meanwhile, then takes what is left
      crew.start(parts, part);
      crew.finish();
    }
    for (unsigned k = 0; k < runs.size(); ++k)
      ASSERT_EQ(runs[k].load(), k < parts ? 1 : 0) << "round " << round << ", part " << k;
  }
}

TEST(Crew, ACrewRousedForNothingEnds) {
  for (int i = 0; i < 50; ++i) {
    orva::Crew crew(orva::Crew::kMostHelpers);
    crew.rouse();
    if (i % 2) crew.rouse();
  }
}

TEST(Crew, AloneTheCallerRunsEveryPart) {
  orva::Crew crew(0);
  EXPECT_EQ(crew.size(), 1u);
  int sum = 0;
  crew.run(5, [&](unsigned k) { sum += static_cast<int>(k) + 1; });
  EXPECT_EQ(sum, 15);
}

}  // namespace
