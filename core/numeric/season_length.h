// The season length of a series, chosen from its time stamps or, without usable stamps, from its
// autocorrelations.
//
// Time stamps are read as one of these encodings, told apart by their size:
//   - day numbers with the time of day as a fraction (spreadsheet serial dates), below 1e7;
//   - calendar dates YYYYMMDD (19000101 to 29991231);
//   - seconds since 1970 (1e8 to 1e11) or milliseconds since 1970 (1e11 to 1.9e13);
//   - calendar dates with time YYYYMMDDHHMMSS (19000101000000 to 29991231235959).
// Stamps are usable when there are at least three, all finite, strictly increasing and of one
// encoding. Their median step decides:
//   below a day    the median number of stamps per calendar day (hourly: 24), at most 366
//   a day          stamps per week: 5 (weekends missing), 6 or 7
//   a week         52;   a month   12;   a quarter   4;   a year   1 (no season)
// Any other step leaves the choice to the data: the differenced series when the KPSS test finds
// it non-stationary, else the series, over its most recent 10000 values; the candidates are the
// lags 2 to min(366, n / 3) whose autocorrelation is a local peak and exceeds its Bartlett limit
// at a family-wise level of 5% over all candidate lags. The strongest wins, unless a divisor of
// it is a candidate with at least 80% of its autocorrelation (the season, not a multiple of it).
// Without a candidate the period is 1.
#ifndef ORVA_CORE_NUMERIC_SEASON_LENGTH_H
#define ORVA_CORE_NUMERIC_SEASON_LENGTH_H

#include <string>

namespace orva {

constexpr int kLongestSeason = 366;

struct SeasonChoice {
  int period = 1;      // 1: no season
  std::string reason;  // why, one short line for reports, e.g. "hourly time stamps, 24 a day"
};

// The season of values[0..n); stamps (n values) may be null or hold non-finite values, and are
// then not used.
SeasonChoice choose_season_length(const double* values, int n, const double* stamps);

// The parts of the choice. season_from_stamps returns false when the stamps decide nothing;
// season_from_data always decides (period 1 when no season is found).
bool season_from_stamps(const double* stamps, int n, SeasonChoice* choice);
SeasonChoice season_from_data(const double* values, int n);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_SEASON_LENGTH_H
