// A chart for the MSX records, owning all their storage: seven price series, time stamps and a
// result series, every one valid over all bars unless a test changes it.
#ifndef ORVA_TESTS_CHART_TEST_CHART_H
#define ORVA_TESTS_CHART_TEST_CHART_H

#include <cstddef>
#include <vector>

#include "chart/msx_records.h"

namespace orva_test {

// The series of the data record in the order the forecast indicators offer them.
enum Series { kClose, kOpen, kHigh, kLow, kVolume, kOpenInterest, kIndicator, kSeriesCount };

// Value of a series at a bar before a test changes it: distinct for every series and bar, and
// exact as a float.
inline float series_value(Series s, int bar) { return static_cast<float>((s + 1) * 1000 + bar); }

// What the result series holds where nothing was stored.
constexpr float kUntouched = -7.25f;

class TestChart {
 public:
  explicit TestChart(int bars);
  TestChart(const TestChart&) = delete;
  TestChart& operator=(const TestChart&) = delete;

  MSXDataInfoRec& series(Series s);
  void set_range(Series s, int first, int last);
  // The result series' span (its valid range on entry).
  void set_span(int first, int last);

  const MSXDataRec* data() const { return &data_; }
  MSXResultRec* result() { return &result_; }
  const MSXDataInfoRec& result_info() const { return result_info_; }
  float result_value(int index) const { return result_values_[static_cast<size_t>(index)]; }
  // Result values at the valid range, empty when nothing is valid.
  std::vector<float> valid_values() const;

 private:
  std::vector<float> values_[kSeriesCount];
  std::vector<float> result_values_;
  std::vector<MSXDateTime> date_times_;
  MSXDataRec data_{};
  MSXDataInfoRec result_info_{};
  MSXResultRec result_{};
};

}  // namespace orva_test

#endif  // ORVA_TESTS_CHART_TEST_CHART_H
