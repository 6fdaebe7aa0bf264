/*
 * Splits packed decimal numbers by division and remainder: 20150217 gives 2015-02-17 and 93000
 * gives 09:30:00. Time 0 means no time, so midnight prints as a bare date.
 */
#include "tools/orva-chart/forecast_result.h"

#include <cstdio>

namespace chart_host {

std::string date_text(std::int32_t date, std::int32_t time) {
  char text[32];
  if (time == 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date / 10000,
                  date / 100 % 100, date % 100, time / 10000, time / 100 % 100, time % 100);
  }
  return text;
}

}  // namespace chart_host
