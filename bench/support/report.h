// The rows that every benchmark prints: one figure side by side with the floor it is compared
// with, measured in the same run, and their ratio. run.sh prints the header once; the rows of all
// benchmarks together form one Markdown table.
#ifndef ORVA_BENCH_SUPPORT_REPORT_H
#define ORVA_BENCH_SUPPORT_REPORT_H

#include <string>

namespace orva_bench {

struct Row {
  std::string benchmark;  // "Exchange latency"
  std::string figure;     // what is measured: "median of 10,000"
  std::string measured;   // the figure with its unit
  std::string floor;      // the floor with its unit and what it is
  std::string ratio;      // measured / floor
  std::string goal;       // the goal and whether it is met, or "" for none
};

// Prints `row` as a Markdown table row on standard output, and flushes.
void print_row(const Row& row);

// Text forms of figures.
std::string micros(double seconds);                         // "58.2 µs"
std::string millis(double seconds);                         // "12.4 ms"
std::string megabytes_per_second(double bytes_per_second);  // "212 MB/s" (10^6 bytes)
std::string mebibytes(double kib);                          // "14.2 MiB" from KiB
std::string times(double ratio);                            // "1.93×"
std::string with_unit_auto(double seconds);                 // µs below 1 ms, ms below 10 s, else s

// "met" or "not met" after the goal's text: "≤ 1.3×: met".
std::string goal_text(const std::string& goal, bool met);

// Runs one benchmark's body as a program's main does: its result, or 1 with "NAME: what went
// wrong" on standard error when it throws.
int run_benchmark(const char* name, int (*body)());

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_REPORT_H
