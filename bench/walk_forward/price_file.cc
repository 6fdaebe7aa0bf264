/*
 * Builds synthetic price bars from a walk with a fixed seed and writes them as CSV, so the same
 * count gives the same data each time.
 */
#include "walk_forward/price_file.h"

#include <cstdio>
#include <stdexcept>

#include "support/forecast_request.h"

namespace orva_bench {

Bars make_bars(int n) {
  // Each bar spans two neighbouring points, so n bars need n + 1, and a bar opens where the
  // previous one closed.
  const std::vector<double> close = price_series(n + 1, 3);
  Bars bars;
  for (int i = 0; i < n; ++i) {
    const double open = close[i];
    const double last = close[i + 1];
    // Open 100 and close 101 give a high of 101.404 and a low of 99.6.
    const double top = (open > last ? open : last) * 1.004;
    const double bottom = (open < last ? open : last) * 0.996;
    bars.open.push_back(static_cast<float>(open));
    bars.high.push_back(static_cast<float>(top));
    bars.low.push_back(static_cast<float>(bottom));
    bars.close.push_back(static_cast<float>(last));
    bars.volume.push_back(static_cast<float>(1000000 + (i * 7919) % 500000));
  }
  return bars;
}

void write_price_file(const std::string& path, const Bars& bars) {
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) throw std::runtime_error("cannot write " + path);
  std::fprintf(out, "Date,Open,High,Low,Close,Volume\n");
  // Every month has 28 days here, which keeps all dates valid: bar 28 is 2000-02-01 and bar 336 is
  // 2001-01-01.
  for (int i = 0; i < bars.size(); ++i) {
    // One bar per calendar day from 2000-01-01 on (the plug-in does not read dates); nine
    // significant digits give back each float exactly.
    const int day = i % 28 + 1, month = i / 28 % 12 + 1, year = 2000 + i / (28 * 12);
    std::fprintf(out, "%04d-%02d-%02d,%.9g,%.9g,%.9g,%.9g,%.9g\n", year, month, day, bars.open[i],
                 bars.high[i], bars.low[i], bars.close[i], bars.volume[i]);
  }
  // Buffered rows may be written only at the close, so a full disk can first show here.
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace orva_bench
