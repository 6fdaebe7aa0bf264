/*
 * Copies a price series into float arrays it owns and hands an indicator raw pointers to them. The
 * constructor wires up all the records, call() passes them on, and result() and error_text() then
 * read what the indicator left there, so they mean something only after a call.
 */
#include "tools/orva-chart/chart_records.h"

#include <cstring>

namespace chart_host {

MSXDataInfoRec ChartRecords::series_of(std::vector<float>* values, bool valid) {
  MSXDataInfoRec r{};
  r.values = values->data();
  r.first_valid = 0;
  // The last index is inclusive: 250 values give 249. A last index of -1, below the first, marks a
  // series without valid bars.
  r.last_valid = valid ? static_cast<std::int32_t>(values->size()) - 1 : -1;
  return r;
}

ChartRecords::ChartRecords(const PriceSeries& prices, const std::string& security, int custom_id)
    : open_(prices.open),
      high_(prices.high),
      low_(prices.low),
      close_(prices.close),
      volume_(prices.volume),
      open_interest_(prices.has_open_interest ? prices.open_interest
                                              : std::vector<float>(prices.size(), 0.0f)),
      indicator_(prices.size(), 0.0f),
      result_values_(prices.size(), 0.0f),
      security_name_(security),
      symbol_(security) {
  // Filled completely before its address is taken below, since growing the vector can move its
  // elements.
  for (size_t i = 0; i < prices.size(); ++i)
    date_times_.push_back({prices.dates[i], prices.times[i]});

  data_.date_times = date_times_.data();
  data_.open = series_of(&open_, true);
  data_.high = series_of(&high_, true);
  data_.low = series_of(&low_, true);
  data_.close = series_of(&close_, true);
  data_.volume = series_of(&volume_, true);
  data_.open_interest = series_of(&open_interest_, prices.has_open_interest);
  data_.indicator = series_of(&indicator_, false);
  // The address of character 0 is valid even for an empty string, where it points to the
  // terminator.
  data_.security_name = &security_name_[0];
  data_.symbol = &symbol_[0];
  data_.security_path = &security_path_[0];
  data_.online_source = &online_source_[0];
  // Period, interval, session times and symbol type stay 0: the file does not say.

  custom_args_.count = 1;
  custom_args_.ids[0] = custom_id;
  result_info_ = series_of(&result_values_, true);  // the span: every bar of the chart
  result_.result = &result_info_;
}

MsxResult ChartRecords::call(MSXIndicatorFn indicator) {
  return indicator(&data_, &data_args_, &numeric_args_, &string_args_, &custom_args_, &result_);
}

std::string ChartRecords::error_text() const {
  // The length is capped at the field size in case the text fills it without a terminator.
  return std::string(result_.extended_error, strnlen(result_.extended_error, kMsxTextSize));
}

}  // namespace chart_host
