/*
 * Draws the close and the forecast of a result as one SVG document, built up as a string.
 * svg_chart first finds the lowest and highest value to be shown, rounds them to an axis and fixes
 * a Scale; the drawing steps then turn bars and values into positions through that Scale. Later
 * elements paint over earlier ones, so the order of the appends is the order of the layers: valid
 * range, grid, axes, what lies beyond the data, forecast, close, then legend and notes.
 * interval_of serves both the range search and the drawing, so the interval fits the axis.
 */
#include "tools/orva-chart/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/orva-chart/backtest_report.h"

namespace chart_host {
namespace {

constexpr double kWidth = 1000, kHeight = 540;
// The bottom margin holds the date axis, the valid range in words and a backtest's report.
constexpr double kLeft = 80, kRight = kWidth - 40, kTop = 64, kBottom = kHeight - 104;
constexpr char kCloseColour[] = "#4a5568";
constexpr char kForecastColour[] = "#dd6b20";
constexpr char kBandColour[] = "#fef6e7";
constexpr char kIntervalColour[] = "#fbd38d";
// The width of the central 95 % of a normal distribution, in standard deviations.
constexpr double kInterval95 = 1.959963984540054;

// Builds a new string instead of replacing in place, so the ampersand of an inserted entity is not
// escaped again. text_at calls this itself; text escaped beforehand would show its entities as
// words.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string fixed(double v, int decimals = 1) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A round step for about `wanted` intervals over `range`: 1, 2 or 5 times a power of ten.
double nice_step(double range, int wanted) {
  // A range of 34 with 6 intervals wanted gives raw 5.67 and power 1; 1, 2 and 5 are too small, so
  // the step is 10. The range must be above zero, or the logarithm has no finite value.
  const double raw = range / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

std::string tick_label(double v, double step) {
  // Decimals enough to tell neighbouring ticks apart: a step of 0.05 gives 2, a step of 0.5 gives
  // 1, and from 1 up none are needed.
  const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
  const double magnitude = std::fabs(v);
  // Very large and very small values switch to three significant digits, 12500000 to 1.25e+07,
  // which keeps the label short enough for the left margin. Zero is exempt and prints normally.
  if (magnitude >= 1e7 || (magnitude > 0 && magnitude < 1e-4)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
  }
  return fixed(v, decimals);
}

struct Scale {
  size_t bars;
  double low, high;
  // The first and last bar sit on the left and right edge: 23 bars are 40 units apart, so bar 5 is
  // at 280. A single bar goes to the middle, which also avoids a division by zero.
  double x(size_t bar) const {
    return bars < 2 ? (kLeft + kRight) / 2 : kLeft + (kRight - kLeft) * bar / (bars - 1.0);
  }
  // SVG counts y downwards, hence the subtraction from kBottom. low and high must differ, which is
  // why svg_chart widens a flat range before it builds the Scale.
  double y(double v) const { return kBottom - (kBottom - kTop) * (v - low) / (high - low); }
  double half_bar() const {
    return bars < 2 ? (kRight - kLeft) / 2 : (kRight - kLeft) / (bars - 1.0) / 2;
  }
};

std::string line(const char* css_class, const char* colour, const std::string& points,
                 double width) {
  return "  <polyline class=\"" + std::string(css_class) + "\" fill=\"none\" stroke=\"" + colour +
         "\" stroke-width=\"" + fixed(width) + "\" stroke-linejoin=\"round\" points=\"" + points +
         "\"/>\n";
}

std::string text_at(double x, double y, const std::string& text, const char* anchor = "start",
                    int size = 12, const char* colour = "#2d3748") {
  return "  <text x=\"" + fixed(x) + "\" y=\"" + fixed(y) + "\" font-size=\"" +
         std::to_string(size) + "\" fill=\"" + colour + "\" text-anchor=\"" + anchor + "\">" +
         escaped(text) + "</text>\n";
}

// The interval of the forecast for bar `bar` beyond the data: its low and high end, when the
// solver gave its variance.
bool interval_of(const ForecastResult& r, size_t bar, double* low, double* high) {
  const size_t n = r.prices->size();
  // bar < n is tested first because bar - n is unsigned and would wrap. On false *low and *high
  // are left alone.
  if (bar < n || bar - n >= r.beyond_variance.size() || !r.has_forecast_for(bar)) return false;
  // A variance of 4 is a standard deviation of 2, so a forecast of 100 gets the interval 96.08 to
  // 103.92.
  const double half = kInterval95 * std::sqrt(r.beyond_variance[bar - n]);
  *low = r.forecast_for(bar) - half;
  *high = r.forecast_for(bar) + half;
  return true;
}

// The forecasts beyond the data: the interval as a band that opens from the last close, a marker
// at each forecast, and a dashed line where the data end.
std::string beyond_the_data(const ForecastResult& r, const Scale& s) {
  const PriceSeries& p = *r.prices;
  const size_t n = p.size();
  std::string svg;
  // Also guards n - 1 just below, which would wrap for an empty series.
  if (n == 0 || r.span() <= n) return svg;
  const double end_x = s.x(n - 1);
  svg += "  <line class=\"end-of-data\" x1=\"" + fixed(end_x) + "\" y1=\"" + fixed(kTop) +
         "\" x2=\"" + fixed(end_x) + "\" y2=\"" + fixed(kBottom) +
         "\" stroke=\"#a0aec0\" stroke-dasharray=\"4 3\"/>\n";
  std::string upper, lower;
  for (size_t bar = n; bar < r.span(); ++bar) {
    double low = 0, high = 0;
    if (!interval_of(r, bar, &low, &high)) continue;
    upper += " " + fixed(s.x(bar)) + "," + fixed(s.y(high));
    // The lower edge is put together back to front, so the outline runs out along the top and
    // returns along the bottom; in forward order the polygon would cross itself.
    lower = " " + fixed(s.x(bar)) + "," + fixed(s.y(low)) + lower;
  }
  if (!upper.empty()) {
    const std::string start = fixed(end_x) + "," + fixed(s.y(p.close[n - 1]));
    svg += "  <polygon class=\"interval\" fill=\"" + std::string(kIntervalColour) +
           "\" fill-opacity=\"0.7\" points=\"" + start + upper + lower + "\"/>\n";
  }
  for (size_t bar = n; bar < r.span(); ++bar) {
    if (!r.has_forecast_for(bar)) continue;
    double low = 0, high = 0;
    if (interval_of(r, bar, &low, &high)) {
      const double x = s.x(bar);
      for (double y : {s.y(low), s.y(high)})
        svg += "  <line class=\"interval-end\" x1=\"" + fixed(x - 5) + "\" y1=\"" + fixed(y) +
               "\" x2=\"" + fixed(x + 5) + "\" y2=\"" + fixed(y) + "\" stroke=\"" +
               kForecastColour + "\" stroke-width=\"1.2\"/>\n";
      svg += "  <line class=\"interval-bar\" x1=\"" + fixed(x) + "\" y1=\"" + fixed(s.y(low)) +
             "\" x2=\"" + fixed(x) + "\" y2=\"" + fixed(s.y(high)) + "\" stroke=\"" +
             kForecastColour + "\" stroke-width=\"1.2\"/>\n";
    }
    svg += "  <circle class=\"forecast-beyond\" cx=\"" + fixed(s.x(bar)) + "\" cy=\"" +
           fixed(s.y(r.forecast_for(bar))) + "\" r=\"4\" fill=\"" + kForecastColour + "\"/>\n";
  }
  return svg;
}

std::string legend(const ForecastResult& r) {
  const double ly = kTop - 14;
  auto swatch = [&](double x, const char* colour) {
    return "  <line x1=\"" + fixed(x) + "\" y1=\"" + fixed(ly) + "\" x2=\"" + fixed(x + 24) +
           "\" y2=\"" + fixed(ly) + "\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n";
  };
  std::string svg = swatch(kLeft, kCloseColour) + text_at(kLeft + 30, ly + 4, "Close");
  svg += swatch(kLeft + 90, kForecastColour);
  std::string label = "Forecast of each bar, made the bar before";
  if (r.walk_forward) {
    const BacktestReport report = backtest_report(r);
    char mase[48];
    std::snprintf(mase, sizeof mase, "%.2f", report.mase);
    label = std::string("Backtest (walk-forward), MASE ") +
            (std::isnan(report.mase) ? "n/a" : mase) + " against the naive forecast";
  } else if (r.lead != 1) {
    label = "Forecast of each bar, made " + std::to_string(r.lead) + " bars before";
  }
  svg += text_at(kLeft + 120, ly + 4, label);
  const double x = kLeft + 560;
  svg += "  <rect x=\"" + fixed(x) + "\" y=\"" + fixed(ly - 6) +
         "\" width=\"24\" height=\"12\" fill=\"" + kBandColour + "\"/>\n";
  svg += text_at(x + 30, ly + 4, "valid range");
  if (!r.beyond_variance.empty()) {
    svg += "  <rect x=\"" + fixed(x + 120) + "\" y=\"" + fixed(ly - 6) +
           "\" width=\"24\" height=\"12\" fill=\"" + kIntervalColour + "\"/>\n";
    svg += text_at(x + 150, ly + 4, "95% interval");
  }
  return svg;
}

}  // namespace

std::string svg_chart(const ForecastResult& r) {
  const PriceSeries& p = *r.prices;
  const size_t n = p.size();
  const bool any_valid = r.first <= r.last && r.first >= 0 && static_cast<size_t>(r.last) < n;

  double low = HUGE_VAL, high = -HUGE_VAL;
  for (size_t i = 0; i < r.span(); ++i) {
    if (i < n) {
      low = std::min(low, static_cast<double>(p.close[i]));
      high = std::max(high, static_cast<double>(p.close[i]));
    }
    if (r.has_forecast_for(i)) {
      low = std::min(low, static_cast<double>(r.forecast_for(i)));
      high = std::max(high, static_cast<double>(r.forecast_for(i)));
    }
    double band_low = 0, band_high = 0;
    // The ends of the interval widen the axis too; otherwise an interval wider than the prices
    // would run out of the frame.
    if (interval_of(r, i, &band_low, &band_high)) {
      low = std::min(low, band_low);
      high = std::max(high, band_high);
    }
  }
  // A flat series would leave a range of zero and no usable step: a constant 50 is widened to 49
  // to 51.
  if (!(high > low)) {
    low -= 1;
    high += 1;
  }
  const double step = nice_step(high - low, 6);
  // Room after the data, so that the forecasts beyond it stand clear of the last close.
  const size_t room = r.span() > n ? std::max<size_t>(2, n / 25) : 0;
  // The ends move out to multiples of the step: 97 to 131 with a step of 10 gives an axis from 90
  // to 140. The room counts as extra bars on the x axis, 10 of them after 250 bars of data and 2
  // after 30.
  Scale s{r.span() + room, std::floor(low / step) * step, std::ceil(high / step) * step};

  const std::string what = r.walk_forward ? "walk-forward backtest" : "forecast";
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(kWidth, 0) + "\" height=\"" +
         fixed(kHeight, 0) + "\" viewBox=\"0 0 " + fixed(kWidth, 0) + " " + fixed(kHeight, 0) +
         "\" font-family=\"sans-serif\">\n";
  svg += "  <title>" + escaped(r.security + ": " + r.solver + " " + what) + "</title>\n";
  svg += "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += text_at(kLeft, 28, r.security + ": " + r.solver + " " + what, "start", 18);

  // The valid range, behind everything else.
  if (any_valid) {
    const size_t lead = static_cast<size_t>(r.lead);
    // Shifted by the lead, because the values are drawn there: first 10, last 98 and lead 1 shade
    // bars 11 to 99. Half a bar is added at each side, so that a single valid bar still has a
    // visible width, and the result is clipped to the frame.
    const double x0 = std::max(kLeft, s.x(static_cast<size_t>(r.first) + lead) - s.half_bar());
    const double x1 = std::min(kRight, s.x(static_cast<size_t>(r.last) + lead) + s.half_bar());
    svg += "  <rect class=\"valid-range\" x=\"" + fixed(x0) + "\" y=\"" + fixed(kTop) +
           "\" width=\"" + fixed(x1 - x0) + "\" height=\"" + fixed(kBottom - kTop) + "\" fill=\"" +
           kBandColour + "\"/>\n";
  }

  // Grid and value axis.
  for (double v = s.low; v <= s.high + step / 2; v += step) {
    // The loop runs to half a step past the top because adding the step again and again gathers
    // rounding errors, which could otherwise drop the highest line.
    const double y = s.y(v);
    svg += "  <line x1=\"" + fixed(kLeft) + "\" y1=\"" + fixed(y) + "\" x2=\"" + fixed(kRight) +
           "\" y2=\"" + fixed(y) + "\" stroke=\"#e2e8f0\" stroke-width=\"1\"/>\n";
    svg += text_at(kLeft - 8, y + 4, tick_label(v, step), "end", 11, "#4a5568");
  }
  // Date axis: about eight labelled bars.
  const size_t labels = std::min<size_t>(n, 8);
  for (size_t k = 0; k < labels; ++k) {
    // Spreads the labels evenly from the first bar to the last: 100 bars and 8 labels give bars 0,
    // 14, 28, 42 and so on up to 99.
    const size_t bar = labels < 2 ? 0 : k * (n - 1) / (labels - 1);
    const double x = s.x(bar);
    svg += "  <line x1=\"" + fixed(x) + "\" y1=\"" + fixed(kBottom) + "\" x2=\"" + fixed(x) +
           "\" y2=\"" + fixed(kBottom + 5) + "\" stroke=\"#4a5568\"/>\n";
    svg += text_at(x, kBottom + 20, date_text(p.dates[bar], 0), "middle", 11, "#4a5568");
  }
  svg += "  <rect x=\"" + fixed(kLeft) + "\" y=\"" + fixed(kTop) + "\" width=\"" +
         fixed(kRight - kLeft) + "\" height=\"" + fixed(kBottom - kTop) +
         "\" fill=\"none\" stroke=\"#a0aec0\"/>\n";

  // The forecast at the bar it forecasts, under the close: the close stays visible where the two
  // lie together (on a near random walk they do, and that is what the eye should see).
  std::string forecast_points;
  size_t forecasts = 0;
  for (size_t i = 0; i < r.span(); ++i) {
    if (!r.has_forecast_for(i)) continue;
    forecast_points +=
        (forecasts++ ? " " : "") + fixed(s.x(i)) + "," + fixed(s.y(r.forecast_for(i)));
  }
  svg += beyond_the_data(r, s);
  // A line needs two points, so a lone forecast gets a dot. Where the span reaches beyond the
  // data, beyond_the_data has drawn its own markers already.
  if (forecasts == 1 && r.span() == n) {
    const size_t bar = static_cast<size_t>(r.first) + static_cast<size_t>(r.lead);
    svg += "  <circle class=\"forecast\" cx=\"" + fixed(s.x(bar)) + "\" cy=\"" +
           fixed(s.y(r.forecast_for(bar))) + "\" r=\"3\" fill=\"" + kForecastColour + "\"/>\n";
  } else if (forecasts > 1) {
    svg += line("forecast", kForecastColour, forecast_points, 1.2);
  }
  std::string points;
  for (size_t i = 0; i < n; ++i)
    points += (i ? " " : "") + fixed(s.x(i)) + "," + fixed(s.y(p.close[i]));
  svg += line("close", kCloseColour, points, 0.9);

  // Legend and the valid range in words.
  svg += legend(r);
  std::string range_text = "No valid forecast values";
  if (any_valid) {
    range_text = "Valid from " + date_text(p.dates[static_cast<size_t>(r.first)], 0) + " to " +
                 date_text(p.dates[static_cast<size_t>(r.last)], 0) + " (" +
                 std::to_string(r.last - r.first + 1) + " of " + std::to_string(n) + " bars)";
    if (r.lead > 0) {
      // With 100 bars, last 99 and lead 5 this is bar 104, told as 5 bars after the data; the 1 is
      // added because bar 100 is already the first one beyond.
      const size_t bar = static_cast<size_t>(r.last) + static_cast<size_t>(r.lead);
      const std::string to = bar < n ? date_text(p.dates[bar], 0)
                                     : std::to_string(bar - n + 1) + " bar(s) after the data";
      range_text += "; each value drawn at the bar it forecasts, the last one " + to;
    }
  }
  svg += text_at(kLeft, kHeight - 58, range_text, "start", 12);
  if (r.walk_forward && any_valid) {
    const BacktestReport report = backtest_report(r);
    const std::string line = report_line(report);
    // Breaks the report into two lines of text. split + 3 skips the comma, the space and the small
    // d, and a capital D takes its place, so the second line starts with Direction. If that part
    // is absent, the first line holds the whole report and the second stays empty.
    const size_t split = line.find(", direction ");
    svg += "  <g class=\"backtest-report\">\n  " +
           text_at(kLeft, kHeight - 40,
                   "Backtest error over " + std::to_string(report.bars) +
                       " bars: " + line.substr(0, split),
                   "start", 12) +
           "  " +
           text_at(kLeft, kHeight - 22,
                   split == std::string::npos ? "" : "D" + line.substr(split + 3), "start", 12) +
           "  </g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace chart_host
