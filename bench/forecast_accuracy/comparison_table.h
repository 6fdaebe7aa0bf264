// The comparison table of the accuracy benchmark (methods.txt): one row per pair of our solver
// and an R expression. r_forecasts.R reads the same file.
#ifndef ORVA_BENCH_FORECAST_ACCURACY_COMPARISON_TABLE_H
#define ORVA_BENCH_FORECAST_ACCURACY_COMPARISON_TABLE_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orva_bench {

struct Comparison {
  std::string id;            // the row's key in the R results
  std::string solver;        // our solver's name
  bool seasonal = false;     // only series with a period of 2 to 24
  bool all_inputs = false;   // every column of the series is an input
  bool reference = false;    // R's side is another method: left out of the total
  std::string settings;      // parameter text lines separated by ';', {period} substituted
  std::string r_expression;  // shown in the table's notes
};

inline std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The rows of the table at path, in order; *error says what is wrong with a line that is neither
// a row, a comment nor blank (and the rows are then empty).
inline std::vector<Comparison> read_comparisons(const std::string& path, std::string* error) {
  std::vector<Comparison> rows;
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return rows;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> cells;
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
      const size_t bar = text.find('|', start);
      if (bar == std::string::npos) break;
      cells.push_back(trimmed(text.substr(start, bar - start)));
      start = bar + 1;
    }
    if (cells.size() != 4 || cells[0].empty() || cells[1].empty()) {
      *error = path + ":" + std::to_string(number) + ": not id | solver | flags | settings | R";
      return {};
    }
    Comparison c;
    c.id = cells[0];
    c.solver = cells[1];
    std::istringstream flags(cells[2]);
    std::string flag;
    while (flags >> flag) {
      if (flag == "seasonal") {
        c.seasonal = true;
      } else if (flag == "inputs") {
        c.all_inputs = true;
      } else if (flag == "reference") {
        c.reference = true;
      } else {
        *error = path + ":" + std::to_string(number) + ": unknown flag " + flag;
        return {};
      }
    }
    c.settings = cells[3];
    c.r_expression = trimmed(text.substr(start));
    rows.push_back(c);
  }
  return rows;
}

// The row's parameter text for a series of the given period.
inline std::string settings_text(const Comparison& c, int period) {
  std::string text;
  std::istringstream lines(c.settings);
  std::string item;
  while (std::getline(lines, item, ';')) {
    item = trimmed(item);
    if (item.empty()) continue;
    for (size_t at; (at = item.find("{period}")) != std::string::npos;) {
      item.replace(at, 8, std::to_string(period));
    }
    text += item + "\n";
  }
  return text;
}

}  // namespace orva_bench

#endif  // ORVA_BENCH_FORECAST_ACCURACY_COMPARISON_TABLE_H
