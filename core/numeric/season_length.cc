/*
 * Picks a season length by first turning time stamps into day numbers and classifying their median
 * step, then falling back to the autocorrelations of the values when the stamps decide nothing.
 * Both routes fill the same pair of period and reason, and period 1 is a real answer meaning no
 * season. A stamp route that succeeds, even with period 1, ends the choice, so the values are then
 * never examined. The data route removes a stochastic trend before it measures correlations,
 * because a trend would keep them high at every short lag and hide the seasonal peak.
 */
#include "core/numeric/season_length.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/numeric/stationarity.h"

namespace orva {
namespace {

// Caps the cost of the data route, which sums over the whole window once per lag for up to 367
// lags.
constexpr int kDataWindow = 10000;

// Days since 1970-01-01 of a proleptic Gregorian date.
long long days_from_civil(long long y, int m, int d) {
  // Years are counted from March so that a leap day falls at the end. 1970-01-01 becomes year
  // 1969, month index 10: era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// A calendar date YYYYMMDD as a day number; false when it is not one.
bool calendar_day(double v, double* day) {
  if (v != std::floor(v) || v < 19000101.0 || v > 29991231.0) return false;
  const long long x = static_cast<long long>(v);
  const int d = static_cast<int>(x % 100);
  const int m = static_cast<int>(x / 100 % 100);
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  *day = static_cast<double>(days_from_civil(x / 10000, m, d));
  return true;
}

// YYYYMMDDHHMMSS as a day number with the time of day as a fraction.
bool calendar_time(double v, double* day) {
  // Checked as a whole number first, since the fields are cut out below by integer division and
  // remainder.
  if (v != std::floor(v) || v < 19000101000000.0 || v > 29991231235959.0) return false;
  const long long x = static_cast<long long>(v);
  const int s = static_cast<int>(x % 100);
  const int mi = static_cast<int>(x / 100 % 100);
  const int h = static_cast<int>(x / 10000 % 100);
  if (s > 59 || mi > 59 || h > 23) return false;
  if (!calendar_day(static_cast<double>(x / 1000000), day)) return false;
  *day += (h * 3600.0 + mi * 60.0 + s) / 86400.0;
  return true;
}

enum class Encoding { kDays, kCalendarDate, kSeconds, kMilliseconds, kCalendarTime };

// Tests run from the largest threshold down, so each one only needs a lower bound.
Encoding encoding_of(double v) {
  if (v >= 19000101000000.0) return Encoding::kCalendarTime;
  if (v >= 1e11) return Encoding::kMilliseconds;
  if (v >= 1e8) return Encoding::kSeconds;
  if (v >= 19000101.0) return Encoding::kCalendarDate;
  return Encoding::kDays;
}

// The stamps as day numbers; false when they are not usable.
bool stamps_in_days(const double* stamps, int n, std::vector<double>* days) {
  if (!stamps || n < 3) return false;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(stamps[i]) || (i > 0 && !(stamps[i] > stamps[i - 1]))) return false;
  }
  // The stamps increase and the encoding depends only on size thresholds, so if the first and last
  // agree, all those between agree too.
  const Encoding e = encoding_of(stamps[0]);
  if (encoding_of(stamps[n - 1]) != e) return false;
  days->resize(n);
  for (int i = 0; i < n; ++i) {
    const double v = stamps[i];
    double d = v;
    switch (e) {
      case Encoding::kDays:
        break;
      case Encoding::kSeconds:
        d = v / 86400.0;
        break;
      case Encoding::kMilliseconds:
        d = v / 86400000.0;
        break;
      case Encoding::kCalendarDate:
        if (!calendar_day(v, &d)) return false;
        break;
      case Encoding::kCalendarTime:
        if (!calendar_time(v, &d)) return false;
        break;
    }
    (*days)[i] = d;
  }
  return true;
}

// Takes a copy because nth_element reorders it. The input must not be empty; an even count yields
// the upper middle value, so 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

std::string step_words(double step_days) {
  const double minutes = step_days * 1440.0;
  if (std::fabs(minutes - 60.0) < 1.0) return "hourly time stamps";
  if (minutes >= 1.0) {
    return "time stamps " + std::to_string(static_cast<long>(std::lround(minutes))) +
           " minutes apart";
  }
  return "time stamps " + std::to_string(static_cast<long>(std::lround(minutes * 60.0))) +
         " seconds apart";
}

// Inverse of the standard normal distribution function for upper tail p (0 < p < 0.5), by
// bisection on erfc: accurate far beyond what a significance limit needs.
double normal_upper_quantile(double p) {
  // The root stays between lo and hi: a tail still larger than p means mid is too small. A hundred
  // halvings shrink the width of 40 to the limit of double precision.
  double lo = 0.0, hi = 40.0;
  for (int i = 0; i < 100; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (0.5 * std::erfc(mid / std::sqrt(2.0)) > p) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

}  // namespace

// Writes to choice only when it returns true, so a caller can go on to the data route with it
// untouched.
bool season_from_stamps(const double* stamps, int n, SeasonChoice* choice) {
  std::vector<double> days;
  if (!stamps_in_days(stamps, n, &days)) return false;
  std::vector<double> steps(n - 1);
  for (int i = 1; i < n; ++i) steps[i - 1] = days[i] - days[i - 1];
  const double step = median(steps);
  const double span = days[n - 1] - days[0];
  if (step < 0.8) {
    // Intraday: the season is one day, as many stamps as a day holds.
    std::vector<double> per_day;
    long long current = 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
      // The 1e-6 day, about 0.09 seconds, keeps a midnight stamp that rounding left just below a
      // whole number in the day it opens.
      const long long day = static_cast<long long>(std::floor(days[i] + 1e-6));
      if (i > 0 && day != current) {
        per_day.push_back(count);
        count = 0;
      }
      current = day;
      ++count;
    }
    per_day.push_back(count);
    if (per_day.size() < 2) return false;
    // The median lets partly filled first and last days pass without shifting the period, provided
    // enough full days lie between them.
    const int period = static_cast<int>(std::lround(median(per_day)));
    if (period < 2 || period > kLongestSeason) return false;
    choice->period = period;
    choice->reason = step_words(step) + ", " + std::to_string(period) + " a day";
    return true;
  }
  if (step <= 1.2) {
    // Average stamps per week over the whole span. Eleven weekday stamps from a Monday to the
    // Monday two weeks later give 7 * 10 / 14 = 5, although their median step is one day.
    const int period = static_cast<int>(std::lround(7.0 * (n - 1) / span));
    if (period < 5 || period > 7) return false;
    choice->period = period;
    choice->reason = period == 5 ? "daily time stamps without weekends, 5 a week"
                                 : "daily time stamps, " + std::to_string(period) + " a week";
    return true;
  }
  // The bands leave gaps on purpose of the fallback: a step of 2 or 14 days matches none and
  // returns false.
  struct Band {
    double lo, hi;
    int period;
    const char* reason;
  };
  static const Band kBands[] = {
      {6.0, 8.0, 52, "weekly time stamps, 52 a year"},
      {27.0, 32.0, 12, "monthly time stamps, 12 a year"},
      {88.0, 93.0, 4, "quarterly time stamps, 4 a year"},
      {360.0, 370.0, 1, "yearly time stamps: no season"},
  };
  for (const Band& b : kBands) {
    if (step >= b.lo && step <= b.hi) {
      choice->period = b.period;
      choice->reason = b.reason;
      return true;
    }
  }
  return false;
}

SeasonChoice season_from_data(const double* values, int n) {
  SeasonChoice none{1, "no significant seasonal autocorrelation"};
  const int start = std::max(0, n - kDataWindow);
  std::vector<double> x(values + start, values + n);
  if (needs_difference(x.data(), static_cast<int>(x.size()))) {
    // Runs backwards so that x[t - 1] still holds its original value when it is subtracted. The
    // first element has no predecessor and is erased afterwards.
    for (size_t t = x.size() - 1; t > 0; --t) x[t] -= x[t - 1];
    x.erase(x.begin());
  }
  const int len = static_cast<int>(x.size());
  // A lag needs at least three cycles of data: 120 values allow lags up to 40.
  const int max_lag = std::min(kLongestSeason, len / 3);
  if (max_lag < 2) {
    none.reason = "too short to look for a season";
    return none;
  }
  double mean = 0.0;
  for (double v : x) mean += v;
  mean /= len;
  for (double& v : x) v -= mean;
  double c0 = 0.0;
  for (double v : x) c0 += v * v;
  if (!(c0 > 0.0)) return none;
  // One entry beyond max_lag, so that the peak test can read the right-hand neighbour of the last
  // candidate lag.
  std::vector<double> r(max_lag + 2, 0.0);
  for (int k = 1; k <= max_lag + 1 && k < len; ++k) {
    double c = 0.0;
    for (int t = k; t < len; ++t) c += x[t] * x[t - k];
    r[k] = c / c0;
  }
  // Family-wise 5% over the candidate lags, one-sided (a season shows as a positive peak).
  const double z = normal_upper_quantile(0.05 / (max_lag - 1));
  std::vector<int> candidates;
  double sum_sq = r[1] * r[1];
  for (int k = 2; k <= max_lag; ++k) {
    // sum_sq holds the squares of lags 1 to k - 1 only, which is why it is updated after the test.
    // Strong short lags therefore raise the limit for longer ones.
    const double limit = z * std::sqrt((1.0 + 2.0 * sum_sq) / len);
    // Strict on the left and loose on the right, so two equal neighbours count once, at the
    // shorter lag.
    if (r[k] > limit && r[k] > r[k - 1] && r[k] >= r[k + 1]) candidates.push_back(k);
    sum_sq += r[k] * r[k];
  }
  if (candidates.empty()) return none;
  int best = candidates[0];
  for (int k : candidates) {
    if (r[k] > r[best]) best = k;
  }
  // Candidates are in ascending order, so the shortest qualifying divisor wins. With 0.70 at lag
  // 24 and 0.60 at lag 12, 0.60 >= 0.56 selects 12. The loop must stop there because best has
  // changed.
  for (int k : candidates) {
    if (k < best && best % k == 0 && r[k] >= 0.8 * r[best]) {
      best = k;
      break;
    }
  }
  char text[96];
  std::snprintf(text, sizeof text, "autocorrelation %.2f at lag %d", r[best], best);
  return {best, text};
}

// Null stamps need no check here, since the conversion to days rejects them.
SeasonChoice choose_season_length(const double* values, int n, const double* stamps) {
  SeasonChoice choice;
  if (season_from_stamps(stamps, n, &choice)) return choice;
  return season_from_data(values, n);
}

}  // namespace orva
