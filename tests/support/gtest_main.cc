// The main function of every GoogleTest program here. A program whose cases all passed but some
// skipped exits with kSkippedExitCode, which CTest reports as a skipped test (not a passed one),
// after it has named each skipped case; a failure wins over any skip.
#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr int kSkippedExitCode = 77;

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const testing::UnitTest& all = *testing::UnitTest::GetInstance();
  if (status != 0 || all.skipped_test_count() == 0) return status;
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& test = *suite.GetTestInfo(t);
      if (!test.result()->Skipped()) continue;
      const testing::TestResult& result = *test.result();
      const char* why = result.total_part_count() > 0 ? result.GetTestPartResult(0).message() : "";
      std::printf("skipped: %s.%s: %s\n", suite.name(), test.name(), why);
    }
  }
  return kSkippedExitCode;
}
