/*
 * Formats benchmark figures, prints them as table rows and turns an exception from a benchmark's
 * body into exit code 1. The unit helpers first scale a value to their unit and then share
 * number(), which picks the decimals from the scaled size.
 */
#include "support/report.h"

#include <cstdio>
#include <exception>

namespace orva_bench {
namespace {

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// Three significant digits or whole numbers, whichever is longer.
std::string number(double value) {
  // For example, 212.4 gives "212", 58.23 gives "58.2" and 1.934 gives "1.93".
  if (value >= 100) return format("%.0f", value);
  if (value >= 10) return format("%.1f", value);
  return format("%.2f", value);
}

}  // namespace

void print_row(const Row& row) {
  std::printf("| %s | %s | %s | %s | %s | %s |\n", row.benchmark.c_str(), row.figure.c_str(),
              row.measured.c_str(), row.floor.c_str(), row.ratio.c_str(),
              row.goal.empty() ? "" : row.goal.c_str());
  // Output to a file or pipe is block-buffered, so without the flush a row could appear long after
  // it was measured.
  std::fflush(stdout);
}

std::string micros(double seconds) { return number(seconds * 1e6) + " µs"; }
std::string millis(double seconds) { return number(seconds * 1e3) + " ms"; }
std::string megabytes_per_second(double bytes_per_second) {
  return number(bytes_per_second / 1e6) + " MB/s";
}
// 14541 KiB gives "14.2 MiB".
std::string mebibytes(double kib) { return number(kib / 1024) + " MiB"; }
std::string times(double ratio) { return number(ratio) + "×"; }

std::string with_unit_auto(double seconds) {
  // 0.0005 s prints as "500 µs", and 2.5 s as "2500 ms".
  if (seconds < 1e-3) return micros(seconds);
  if (seconds < 10) return millis(seconds);
  return number(seconds) + " s";
}

std::string goal_text(const std::string& goal, bool met) {
  return goal + (met ? ": met" : ": not met");
}

int run_benchmark(const char* name, int (*body)()) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
}

}  // namespace orva_bench
