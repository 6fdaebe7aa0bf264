/*
 * Builds an SVG document as one string, back to front, because SVG paints elements in document
 * order: the valid range, the grid and axes, the forecast, the close, then the legend and words. A
 * first pass over the closes and valid forecasts finds the value range, which is widened to whole
 * grid steps. Scale then turns bar indexes and values into pixels for everything placed by data. A
 * walk-forward result with a valid range also gets a line of error figures from backtest_report.
 */
#include "tools/orva-chart/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/orva-chart/backtest_report.h"

namespace chart_host {
namespace {

// With the margins below, the plot area runs from x 80 to 960 and from y 64 to 436.
constexpr double kWidth = 1000, kHeight = 540;
// The bottom margin holds the date axis, the valid range in words and a backtest's report.
constexpr double kLeft = 80, kRight = kWidth - 40, kTop = 64, kBottom = kHeight - 104;
constexpr char kCloseColour[] = "#4a5568";
constexpr char kForecastColour[] = "#dd6b20";
constexpr char kBandColour[] = "#feebc8";

// Names that come from outside may hold "&" or "<", which would make the XML malformed if written
// as they are.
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

// One decimal places coordinates to a tenth of a pixel.
std::string fixed(double v, int decimals = 1) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A round step for about `wanted` intervals over `range`: 1, 2 or 5 times a power of ten.
double nice_step(double range, int wanted) {
  // A range of 20 with 6 wanted gives raw 3.33 and power 1, so the step is 5; a range of 37 gives
  // raw 6.17 and falls through to 10. The range must be above zero for the logarithm, which
  // svg_chart ensures for a flat series.
  const double raw = range / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

std::string tick_label(double v, double step) {
  // Just enough decimals to tell neighbouring ticks apart: for step 0.05, -log10 is 1.3, rounded
  // up to 2.
  const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
  const double magnitude = std::fabs(v);
  // Three significant digits keep extreme values short enough for the left margin: 12345678
  // becomes "1.23e+07".
  if (magnitude >= 1e7 || (magnitude > 0 && magnitude < 1e-4)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
  }
  return fixed(v, decimals);
}

// Maps data to pixels. Bars are spaced evenly by index, not by date, so weekends leave no gap. The
// value axis is flipped because y grows downwards in SVG. high must exceed low, as y divides by
// their difference.
struct Scale {
  size_t bars;
  double low, high;
  double x(size_t bar) const {
    // A single bar sits in the middle, at 520, since bars - 1 would be a zero divisor.
    return bars < 2 ? (kLeft + kRight) / 2 : kLeft + (kRight - kLeft) * bar / (bars - 1.0);
  }
  double y(double v) const { return kBottom - (kBottom - kTop) * (v - low) / (high - low); }
  // Half the distance between neighbouring bars: 11 bars are 88 pixels apart, giving 44. For a
  // single bar it is half the plot, so its valid range fills the whole width.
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

// Only the text is escaped; anchor and colour go into the attributes as given and must be plain
// constants.
std::string text_at(double x, double y, const std::string& text, const char* anchor = "start",
                    int size = 12, const char* colour = "#2d3748") {
  return "  <text x=\"" + fixed(x) + "\" y=\"" + fixed(y) + "\" font-size=\"" +
         std::to_string(size) + "\" fill=\"" + colour + "\" text-anchor=\"" + anchor + "\">" +
         escaped(text) + "</text>\n";
}

}  // namespace

std::string svg_chart(const ForecastResult& r) {
  const PriceSeries& p = *r.prices;
  const size_t n = p.size();
  // An empty range has first after last. The order of the tests matters: last is known to be
  // non-negative before it is cast to an unsigned type.
  const bool any_valid = r.first <= r.last && r.first >= 0 && static_cast<size_t>(r.last) < n;

  double low = HUGE_VAL, high = -HUGE_VAL;
  for (size_t i = 0; i < n; ++i) {
    low = std::min(low, static_cast<double>(p.close[i]));
    high = std::max(high, static_cast<double>(p.close[i]));
    // Forecasts outside the valid range are left out so that they cannot stretch the value axis.
    if (any_valid && r.valid(i)) {
      low = std::min(low, static_cast<double>(r.forecast[i]));
      high = std::max(high, static_cast<double>(r.forecast[i]));
    }
  }
  // A flat series has no height, and both nice_step and Scale::y need one: closes all at 50 get
  // the range 49 to 51.
  if (!(high > low)) {
    low -= 1;
    high += 1;
  }
  const double step = nice_step(high - low, 6);
  // Rounding outwards puts a grid line on both edges: 101.3 to 118.9 has step 5 and becomes 100 to
  // 120.
  Scale s{n, std::floor(low / step) * step, std::ceil(high / step) * step};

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
    // The band reaches half a bar beyond its end bars, which at the first or last bar would leave
    // the plot without the clamping.
    const double x0 = std::max(kLeft, s.x(static_cast<size_t>(r.first)) - s.half_bar());
    const double x1 = std::min(kRight, s.x(static_cast<size_t>(r.last)) + s.half_bar());
    svg += "  <rect class=\"valid-range\" x=\"" + fixed(x0) + "\" y=\"" + fixed(kTop) +
           "\" width=\"" + fixed(x1 - x0) + "\" height=\"" + fixed(kBottom - kTop) + "\" fill=\"" +
           kBandColour + "\"/>\n";
  }

  // Grid and value axis.
  for (double v = s.low; v <= s.high + step / 2; v += step) {
    // The loop runs to half a step past the top so that rounding from the repeated addition cannot
    // drop the topmost line.
    const double y = s.y(v);
    svg += "  <line x1=\"" + fixed(kLeft) + "\" y1=\"" + fixed(y) + "\" x2=\"" + fixed(kRight) +
           "\" y2=\"" + fixed(y) + "\" stroke=\"#e2e8f0\" stroke-width=\"1\"/>\n";
    svg += text_at(kLeft - 8, y + 4, tick_label(v, step), "end", 11, "#4a5568");
  }
  // Date axis: about eight labelled bars.
  const size_t labels = std::min<size_t>(n, 8);
  for (size_t k = 0; k < labels; ++k) {
    // Spreads the labels from the first bar to the last: with 100 bars, k = 3 gives 3 * 99 / 7 =
    // 42 and k = 7 gives 99. Up to 8 bars each get their own label.
    const size_t bar = labels < 2 ? 0 : k * (n - 1) / (labels - 1);
    const double x = s.x(bar);
    svg += "  <line x1=\"" + fixed(x) + "\" y1=\"" + fixed(kBottom) + "\" x2=\"" + fixed(x) +
           "\" y2=\"" + fixed(kBottom + 5) + "\" stroke=\"#4a5568\"/>\n";
    svg += text_at(x, kBottom + 20, date_text(p.dates[bar], 0), "middle", 11, "#4a5568");
  }
  svg += "  <rect x=\"" + fixed(kLeft) + "\" y=\"" + fixed(kTop) + "\" width=\"" +
         fixed(kRight - kLeft) + "\" height=\"" + fixed(kBottom - kTop) +
         "\" fill=\"none\" stroke=\"#a0aec0\"/>\n";

  // The forecast under the close, wider, so that both show where they meet.
  if (any_valid) {
    std::string points;
    for (size_t i = static_cast<size_t>(r.first); i <= static_cast<size_t>(r.last); ++i)
      points += (i > static_cast<size_t>(r.first) ? " " : "") + fixed(s.x(i)) + "," +
                fixed(s.y(r.forecast[i]));
    // A polyline with a single point draws nothing visible, so one valid bar is shown as a dot.
    if (r.first == r.last) {
      svg += "  <circle class=\"forecast\" cx=\"" + fixed(s.x(static_cast<size_t>(r.first))) +
             "\" cy=\"" + fixed(s.y(r.forecast[static_cast<size_t>(r.first)])) +
             "\" r=\"3\" fill=\"" + kForecastColour + "\"/>\n";
    } else {
      svg += line("forecast", kForecastColour, points, 2.4);
    }
  }
  std::string points;
  for (size_t i = 0; i < n; ++i)
    points += (i ? " " : "") + fixed(s.x(i)) + "," + fixed(s.y(p.close[i]));
  svg += line("close", kCloseColour, points, 1.0);

  // Legend and the valid range in words.
  const double ly = kTop - 14;
  svg += "  <line x1=\"" + fixed(kLeft) + "\" y1=\"" + fixed(ly) + "\" x2=\"" + fixed(kLeft + 24) +
         "\" y2=\"" + fixed(ly) + "\" stroke=\"" + kCloseColour + "\" stroke-width=\"2\"/>\n";
  svg += text_at(kLeft + 30, ly + 4, "Close");
  svg += "  <line x1=\"" + fixed(kLeft + 90) + "\" y1=\"" + fixed(ly) + "\" x2=\"" +
         fixed(kLeft + 114) + "\" y2=\"" + fixed(ly) + "\" stroke=\"" + kForecastColour +
         "\" stroke-width=\"2\"/>\n";
  svg += text_at(kLeft + 120, ly + 4, r.walk_forward ? "Backtest (walk-forward)" : "Forecast");
  svg += "  <rect x=\"" + fixed(kLeft + 290) + "\" y=\"" + fixed(ly - 6) +
         "\" width=\"24\" height=\"12\" fill=\"" + kBandColour + "\"/>\n";
  svg += text_at(kLeft + 320, ly + 4, "valid range");
  std::string range_text = "No valid forecast values";
  if (any_valid) {
    // Both ends count: first 10 and last 19 make 10 bars.
    range_text = "Valid from " + date_text(p.dates[static_cast<size_t>(r.first)], 0) + " to " +
                 date_text(p.dates[static_cast<size_t>(r.last)], 0) + " (" +
                 std::to_string(r.last - r.first + 1) + " of " + std::to_string(n) + " bars)";
  }
  svg += text_at(kLeft, kHeight - 44, range_text, "start", 12);
  if (r.walk_forward && any_valid) {
    const BacktestReport report = backtest_report(r);
    // The group carries the class name because text_at has no parameter for one.
    svg += "  <g class=\"backtest-report\">\n  " +
           text_at(kLeft, kHeight - 24,
                   "Backtest error over " + std::to_string(report.bars) +
                       " bars: " + report_line(report),
                   "start", 12) +
           "  </g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace chart_host
