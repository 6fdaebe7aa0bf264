// The MSX records of one indicator call on a price series, as a charting program fills them:
// every price series valid over all bars (open interest only when the file has it, the
// indicator series never), a result series spanning all bars.
#ifndef ORVA_TOOLS_ORVA_CHART_CHART_RECORDS_H
#define ORVA_TOOLS_ORVA_CHART_CHART_RECORDS_H

#include <string>
#include <vector>

#include "chart/orva_chart.h"
#include "tools/orva-chart/price_file.h"

namespace chart_host {

// Owns every array and text the records point to; not copyable, since they point into it.
class ChartRecords {
 public:
  // `security` names the security (the price file's name without folder and extension).
  ChartRecords(const PriceSeries& prices, const std::string& security, int custom_id);
  ChartRecords(const ChartRecords&) = delete;
  ChartRecords& operator=(const ChartRecords&) = delete;

  // Calls `indicator` with the records; its result.
  MsxResult call(MSXIndicatorFn indicator);

  const MSXDataInfoRec& result() const { return result_info_; }
  std::string error_text() const;

 private:
  static MSXDataInfoRec series_of(std::vector<float>* values, bool valid);

  std::vector<MSXDateTime> date_times_;
  std::vector<float> open_, high_, low_, close_, volume_, open_interest_, indicator_;
  std::vector<float> result_values_;
  std::string security_name_, symbol_, security_path_, online_source_;

  MSXDataRec data_{};
  MSXDataInfoRecArgsArray data_args_{};
  MSXNumericArgsArray numeric_args_{};
  MSXStringArgsArray string_args_{};
  MSXCustomArgsArray custom_args_{};
  MSXDataInfoRec result_info_{};
  MSXResultRec result_{};
};

}  // namespace chart_host

#endif  // ORVA_TOOLS_ORVA_CHART_CHART_RECORDS_H
