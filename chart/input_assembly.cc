/*
 * Packs the chart series whose valid range matches the close's into one gapless matrix, with their
 * labels in the same order.
 */
#include "chart/input_assembly.h"

namespace orva::chart {
namespace {

constexpr int kOfferedSeries = 7;

struct OfferedSeries {
  const char* label;
  MSXDataInfoRec MSXDataRec::*source;
};

constexpr OfferedSeries kOffered[kOfferedSeries] = {
    {"Close", &MSXDataRec::close},   {"Open", &MSXDataRec::open},
    {"High", &MSXDataRec::high},     {"Low", &MSXDataRec::low},
    {"Volume", &MSXDataRec::volume}, {"OI", &MSXDataRec::open_interest},
    {"Ind", &MSXDataRec::indicator},
};

}  // namespace

AssembledInputs assemble_inputs(const MSXDataRec& data, std::int64_t first, std::int64_t last,
                                int limit) {
  const std::int64_t length = last - first + 1;
  AssembledInputs in;
  // Room for all seven series, so the writes below need no bounds check: 10 bars give 170 doubles
  // for at most 70 values.
  in.matrix.assign(static_cast<std::size_t>(kOfferedSeries * length + 100), 0.0);
  if (!data.close.values) return in;  // without the close there is nothing to forecast
  std::size_t at = 0;
  for (const OfferedSeries& offered : kOffered) {
    const MSXDataInfoRec& series = data.*offered.source;
    // A limit of 0 or less stops before Close, and the caller reports the zero count as
    // inconsistent inputs.
    if (in.count >= limit) break;
    if (!series.values || series.first_valid != first || series.last_valid != last) continue;
    if (!in.names.empty()) in.names += '\n';
    in.names += offered.label;
    // The position advances only for included series: with 10 bars and Open skipped, High starts
    // at 10.
    for (std::int64_t k = first; k <= last; ++k) in.matrix[at++] = series.values[k];
    ++in.count;
  }
  return in;
}

}  // namespace orva::chart
