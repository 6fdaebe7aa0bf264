/*
 * Draws the tray icon in code and holds the menu table. For each pixel, draw_icon averages a 4 x 4
 * grid of sample points; sample tests a point against the tile, then paints background, grid
 * lines, history and forecast over one another. Shapes are distance functions in pixel units, with
 * y growing downwards. The finished pixels stay in a static vector that the returned image points
 * into.
 */
#include "server/tray_resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "server/tray_commands.h"

namespace orva {

// The first entry is also what a double-click on the icon runs, so its position matters; the null
// label is the separator.
const TrayMenuItem kTrayMenu[kTrayMenuCount] = {
    {kCommandServiceManager, ORVA_LABEL_SERVICE_MANAGER},
    {0, nullptr},
    {kCommandStop, ORVA_LABEL_STOP},
    {kCommandTerminate, ORVA_LABEL_TERMINATE},
};

namespace {

constexpr int kSide = 64;
constexpr int kSamples = 4;  // per axis, per pixel

struct Rgb {
  double r, g, b;
};

struct Point {
  double x, y;
};

constexpr Point kHistory[] = {{9, 47}, {21, 35}, {30, 41}, {43, 23}};
constexpr Point kForecast[] = {{43, 23}, {54, 14}};
constexpr double kLineHalfWidth = 2.8;
constexpr double kDotRadius = 4.6;

double segment_distance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  // Clamping measures points past an end to that end, which rounds the line's caps.
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

template <size_t N>
double polyline_distance(Point p, const Point (&line)[N]) {
  double best = 1e9;
  for (size_t i = 0; i + 1 < N; ++i)
    best = std::min(best, segment_distance(p, line[i], line[i + 1]));
  return best;
}

// Signed distance to the tile, a rounded square: negative inside.
double tile_distance(Point p) {
  constexpr double kLow = 2, kHigh = 62, kRadius = 12;
  // Distance to the inner square from 14 to 50, less the radius: (32, 1) gives 13 - 12 = 1,
  // outside; (32, 32) gives -12.
  const double cx = std::max(kLow + kRadius, std::min(p.x, kHigh - kRadius));
  const double cy = std::max(kLow + kRadius, std::min(p.y, kHigh - kRadius));
  return std::hypot(p.x - cx, p.y - cy) - kRadius;
}

// The colour at one sample point, and whether the point is on the icon at all.
bool sample(Point p, Rgb* out) {
  const double edge = tile_distance(p);
  if (edge > 0) return false;
  const double shade = p.y / kSide;
  Rgb c{0.23 - 0.12 * shade, 0.51 - 0.20 * shade, 0.77 - 0.23 * shade};
  if (edge > -2.2) c = {0.08, 0.23, 0.40};
  for (double grid : {24.0, 36.0, 48.0}) {
    if (std::fabs(p.y - grid) < 0.6 && edge < -3) c = {c.r + 0.10, c.g + 0.10, c.b + 0.10};
  }
  if (polyline_distance(p, kHistory) <= kLineHalfWidth) c = {1.0, 1.0, 1.0};
  // Painted last, so orange covers the white line at the shared point (43, 23).
  if (polyline_distance(p, kForecast) <= kLineHalfWidth * 0.8 ||
      std::hypot(p.x - kForecast[1].x, p.y - kForecast[1].y) <= kDotRadius)
    c = {0.98, 0.65, 0.14};
  *out = c;
  return true;
}

std::uint32_t channel(double v) {
  return static_cast<std::uint32_t>(std::lround(std::max(0.0, std::min(1.0, v)) * 255));
}

std::vector<std::uint32_t> draw_icon() {
  std::vector<std::uint32_t> pixels(kSide * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      Rgb sum{0, 0, 0};
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Rgb c;
          if (!sample({x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples}, &c)) continue;
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          ++hits;
        }
      }
      if (!hits) continue;
      // Alpha is coverage and colour the mean of the hits alone, so edges do not darken: 8 hits of
      // 16 give alpha 128.
      const std::uint32_t alpha = channel(static_cast<double>(hits) / (kSamples * kSamples));
      pixels[y * kSide + x] = alpha << 24 | channel(sum.r / hits) << 16 |
                              channel(sum.g / hits) << 8 | channel(sum.b / hits);
    }
  }
  return pixels;
}

}  // namespace

const TrayImage& tray_icon_image() {
  static const std::vector<std::uint32_t> pixels = draw_icon();
  // Must follow pixels, whose buffer it points to.
  static const TrayImage image{kSide, kSide, pixels.data()};
  return image;
}

}  // namespace orva
