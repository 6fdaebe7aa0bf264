/*
 * Builds the records that an indicator call reads and writes, backed by vectors the chart owns.
 * The constructor sizes each vector before storing its data pointer in a record, because a later
 * resize could leave that pointer dangling. The setters change only the valid ranges, never the
 * values, so a test can narrow a range after construction and still predict every bar.
 */
#include "tests/chart/test_chart.h"

#include <cstring>

namespace orva_test {

TestChart::TestChart(int bars) {
  for (int s = 0; s < kSeriesCount; ++s) {
    values_[s].resize(static_cast<size_t>(bars));
    for (int b = 0; b < bars; ++b) values_[s][static_cast<size_t>(b)] = series_value(Series(s), b);
  }
  date_times_.resize(static_cast<size_t>(bars));
  for (int b = 0; b < bars; ++b) date_times_[static_cast<size_t>(b)] = {20200101 + b, 0};
  result_values_.assign(static_cast<size_t>(bars), kUntouched);
  data_.date_times = date_times_.data();
  for (int s = 0; s < kSeriesCount; ++s) {
    series(Series(s)).values = values_[s].data();
    set_range(Series(s), 0, bars - 1);
  }
  result_info_.values = result_values_.data();
  result_.result = &result_info_;
  std::memset(result_.extended_error, 0, sizeof result_.extended_error);
  set_span(0, bars - 1);
}

MSXDataInfoRec& TestChart::series(Series s) {
  // The order must match the Series enum, which is the index into this array.
  MSXDataInfoRec* all[kSeriesCount] = {&data_.close,    &data_.open,   &data_.high,
                                       &data_.low,      &data_.volume, &data_.open_interest,
                                       &data_.indicator};
  return *all[s];
}

void TestChart::set_range(Series s, int first, int last) {
  series(s).first_valid = first;
  series(s).last_valid = last;
}

void TestChart::set_span(int first, int last) {
  result_info_.first_valid = first;
  result_info_.last_valid = last;
}

std::vector<float> TestChart::valid_values() const {
  std::vector<float> out;
  // Both ends are inclusive, so the range 0 to -1 gives an empty vector.
  for (int i = result_info_.first_valid; i <= result_info_.last_valid; ++i)
    out.push_back(result_value(i));
  return out;
}

}  // namespace orva_test
