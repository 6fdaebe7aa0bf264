// Forecast accuracy, prediction-interval coverage and speed of the solver library against R's
// forecast package.
//
// Usage: orva_forecast_accuracy SERIES_FOLDER R_RESULTS METHODS [--detail]
// SERIES_FOLDER holds the files of export_series.R, R_RESULTS the output of r_forecasts.R for the
// comparison table METHODS (methods.txt); both hold out the last `horizon` points of every
// series. For each row of the table the program prints, over the series where both sides produce
// a forecast, the mean sMAPE and MASE of ours and of R's, the share of hold-out points inside the
// 80 % and 95 % intervals (ours: normal intervals from the variances we write; R's: its own), and
// the total fitting-and-forecasting time of each side. A row whose solver is not in the library
// is skipped with a line that says so. The naive row is the floor: the accuracy of carrying the
// last value forward, and the time of the cheapest call into the library.
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy.h"
#include "comparison_table.h"
#include "solver/nx_solver.h"

namespace {

using orva_bench::Comparison;
using orva_bench::Coverage;

// The last `horizon` points of columns[0] are the hold-out and everything before them is training
// data. Period and horizon stay at 1 when the header does not give them.
struct Series {
  std::string name;
  int period = 1;
  int horizon = 1;
  std::vector<std::vector<double>> columns;  // the forecast series first
};

// Expects a first line such as "# name=x period=12 horizon=18", then comma-separated rows with one
// value per column. The header is split on white space, so a name cannot contain spaces. Returns
// false without a header, a name or any data, and *s may then be partly filled.
bool read_series(const std::string& path, Series* s) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line.rfind("# ", 0) != 0) return false;
  std::istringstream header(line.substr(2));
  std::string field;
  while (header >> field) {
    const size_t eq = field.find('=');
    // Words without '=' and unknown keys are ignored, so a header may carry extra fields.
    if (eq == std::string::npos) continue;
    const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
    if (key == "name") s->name = value;
    if (key == "period") s->period = std::atoi(value.c_str());
    if (key == "horizon") s->horizon = std::atoi(value.c_str());
  }
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string cell;
    size_t c = 0;
    while (std::getline(cells, cell, ',')) {
      // A column is created the first time a row reaches it: the row "1.5,2" appends 1.5 to column
      // 0 and 2 to column 1. Rows should fill every column, because our_forecast takes the same
      // number of leading points from each one it uses.
      if (s->columns.size() <= c) s->columns.emplace_back();
      s->columns[c++].push_back(std::strtod(cell.c_str(), nullptr));
    }
  }
  return !s->name.empty() && !s->columns.empty();
}

std::vector<Series> read_all_series(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      // The length test keeps size() - 4 from wrapping around on short names, and it also excludes
      // a file called just ".csv".
      std::string f = e->d_name;
      if (f.size() > 4 && f.compare(f.size() - 4, 4, ".csv") == 0) files.push_back(f);
    }
    closedir(dir);
  }
  // readdir returns entries in no defined order; sorting keeps the detail lines in the same order
  // from run to run.
  std::sort(files.begin(), files.end());
  std::vector<Series> all;
  for (const std::string& f : files) {
    Series s;
    // A file that read_series rejects is left out without a message; the series count printed by
    // main shows how many were kept.
    if (read_series(folder + "/" + f, &s)) all.push_back(s);
  }
  return all;
}

// One side's forecast of a series' hold-out: the mean and, when available, the 80 % and 95 %
// intervals (empty otherwise).
struct Forecast {
  double seconds = 0.0;
  std::vector<double> mean, lower80, upper80, lower95, upper95;
  // lower80 stands for all four bounds: our_forecast fills them together, and read_r_results
  // empties this one when any bound has the wrong length.
  bool has_intervals() const { return !lower80.empty(); }
};

// Splits a cell such as "1.5;2" into 1.5 and 2. "NA" gives an empty vector, which later reads as
// no forecast or no intervals.
std::vector<double> numbers(const std::string& cell) {
  std::vector<double> v;
  if (cell == "NA") return v;
  std::istringstream in(cell);
  std::string x;
  while (std::getline(in, x, ';')) v.push_back(std::strtod(x.c_str(), nullptr));
  return v;
}

// R's results by "series/id".
std::map<std::string, Forecast> read_r_results(const std::string& path) {
  std::map<std::string, Forecast> results;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::vector<std::string> c;
    std::string cell;
    while (std::getline(cells, cell, ',')) c.push_back(cell);
    // Columns are series, id, seconds, mean and the four bounds. Lists inside a cell use ';', so
    // they do not disturb this count.
    if (c.size() != 8) continue;
    Forecast f;
    f.seconds = std::atof(c[2].c_str());
    f.mean = numbers(c[3]);
    f.lower80 = numbers(c[4]);
    f.upper80 = numbers(c[5]);
    f.lower95 = numbers(c[6]);
    f.upper95 = numbers(c[7]);
    // Coverage::add indexes the bounds by hold-out point, so each must be as long as the mean.
    // Clearing lower80 is enough to switch the intervals off while the mean stays usable.
    const size_t h = f.mean.size();
    if (f.lower80.size() != h || f.upper80.size() != h || f.lower95.size() != h ||
        f.upper95.size() != h) {
      f.lower80.clear();
    }
    // A later line with the same series and id replaces an earlier one.
    results[c[0] + "/" + c[1]] = f;
  }
  return results;
}

// Needs an open solver path, so main calls it after NXOpenSolverPath. The extra byte in the buffer
// leaves room for the terminating zero.
std::set<std::string> library_solvers() {
  std::set<std::string> names;
  std::vector<char> name(NXMaxSolverName() + 1, '\0');
  for (int i = 0; i < NXNumSolvers(); ++i) {
    if (NXGetSolverName(i, name.data(), static_cast<int>(name.size())) == 1) {
      names.insert(name.data());
    }
  }
  return names;
}

// Fits our solver on the training part and forecasts the horizon; false when it fails. Intervals
// are the normal ones of the variances written, when every step has a finite positive one.
bool our_forecast(const Comparison& row, const Series& s, Forecast* f) {
  const int h = s.horizon;
  // Training length: 100 points with a horizon of 18 leave n = 82. The solver is given only these
  // points, never the hold-out.
  const int n = static_cast<int>(s.columns[0].size()) - h;
  const int inputs = row.all_inputs ? static_cast<int>(s.columns.size()) : 1;
  // Inputs are laid end to end, n values per column, so point t of column k sits at index k * n +
  // t.
  std::vector<double> in;
  for (int k = 0; k < inputs; ++k) {
    in.insert(in.end(), s.columns[k].begin(), s.columns[k].begin() + n);
  }
  // Infinity marks values the solver leaves unwritten. An unwritten variance fails the finite test
  // below and suppresses the intervals; an unwritten forecast makes the MASE non-finite, and main
  // then drops the series.
  std::vector<double> out(n + h, INFINITY), var(n + h, INFINITY);
  const std::string settings = orva_bench::settings_text(row, s.period);
  // The max with 0 keeps a negative answer from shrinking the buffer below the settings text. The
  // 1000 spare bytes and the zero fill leave the copied text terminated.
  const int capacity = std::max(NXSolverMaxParamLen(row.solver.c_str(), inputs, n, 1, h), 0) +
                       static_cast<int>(settings.size()) + 1000;
  std::vector<char> params(capacity, '\0');
  std::copy(settings.begin(), settings.end(), params.begin());
  // The clock starts after the inputs and parameter text are ready, so only the library call is
  // timed.
  const auto start = std::chrono::steady_clock::now();
  const int r =
      NXSolverCalculateForecasts(row.solver.c_str(), inputs, n, in.data(), 1, h, out.data(),
                                 var.data(), nullptr, nullptr, 0, nullptr, capacity, params.data());
  f->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (r != 1) return false;
  // The first n outputs belong to the training steps; the hold-out forecast is the h values after
  // them.
  f->mean.assign(out.begin() + n, out.end());
  bool intervals = true;
  // One missing, infinite or non-positive variance drops the intervals for the whole series, so
  // coverage never rests on part of a horizon.
  for (int i = 0; i < h; ++i) intervals = intervals && std::isfinite(var[n + i]) && var[n + i] > 0;
  if (intervals) {
    for (int i = 0; i < h; ++i) {
      // With a variance of 4, sd is 2 and the bounds lie about 2.56 (80 %) and 3.92 (95 %) either
      // side of the mean.
      const double sd = std::sqrt(var[n + i]);
      f->lower80.push_back(f->mean[i] - orva_bench::kZ80 * sd);
      f->upper80.push_back(f->mean[i] + orva_bench::kZ80 * sd);
      f->lower95.push_back(f->mean[i] - orva_bench::kZ95 * sd);
      f->upper95.push_back(f->mean[i] + orva_bench::kZ95 * sd);
    }
  }
  return true;
}

// One side's figures over a row's series.
struct Side {
  // The errors are sums over series, not means; print_totals and skip_line divide them by the
  // series count.
  double smape = 0, mase = 0, seconds = 0;
  Coverage cover80, cover95;

  void add(const Series& s, const Forecast& f, double smape_value, double mase_value) {
    const std::vector<double>& y = s.columns[0];
    const std::vector<double> test(y.end() - s.horizon, y.end());
    smape += smape_value;
    mase += mase_value;
    seconds += f.seconds;
    // A forecast without intervals still counts towards errors and time but adds no points to
    // coverage, so coverage may rest on fewer series than the errors do.
    if (f.has_intervals()) {
      cover80.add(test, f.lower80, f.upper80);
      cover95.add(test, f.lower95, f.upper95);
    }
  }
  // Adds sums and point counts rather than averages, so in the combined row every series result
  // weighs the same, whichever method it came from.
  void add(const Side& o) {
    smape += o.smape;
    mase += o.mase;
    seconds += o.seconds;
    cover80.inside += o.cover80.inside;
    cover80.points += o.cover80.points;
    cover95.inside += o.cover95.inside;
    cover95.points += o.cover95.points;
  }
};

struct Totals {
  // The divisor for both sides' error sums, so it must go up exactly once for each series added.
  int series = 0;
  int ours_better_mase = 0;
  Side ours, r;
};

// Hold-out points inside the intervals, of all: "14/18".
std::string inside(const Coverage& c) {
  // A dash means that no intervals were judged, which differs from intervals that caught nothing,
  // such as "0/18".
  if (c.points == 0) return "-";
  return std::to_string(c.inside) + "/" + std::to_string(c.points);
}

std::string percent(const Coverage& c) {
  if (c.points == 0) return "-";
  char text[16];
  // 14 of 18 points inside prints as 77.8.
  std::snprintf(text, sizeof text, "%.1f", c.percent());
  return text;
}

void print_header() {
  // The column widths must match the format in print_totals.
  std::printf("%-18s %-4s %6s %8s %8s %7s %7s %7s %6s %6s %6s %6s %10s %10s %7s\n", "method", "R",
              "series", "sMAPE", "sMAPE R", "MASE", "MASE R", "MASE<=R", "80%", "80% R", "95%",
              "95% R", "time ms", "time R ms", "R/ours");
}

// Divides by the series count, so callers pass only totals with at least one series. Seconds are
// printed as milliseconds, and a last column above 1 means that our side was faster.
void print_totals(const char* label, const char* r_label, const Totals& t) {
  const double n = t.series;
  char better[16];
  std::snprintf(better, sizeof better, "%d/%d", t.ours_better_mase, t.series);
  std::printf("%-18s %-4s %6d %8.3f %8.3f %7.3f %7.3f %7s %6s %6s %6s %6s %10.2f %10.1f %7.1f\n",
              label, r_label, t.series, t.ours.smape / n, t.r.smape / n, t.ours.mase / n,
              t.r.mase / n, better, percent(t.ours.cover80).c_str(), percent(t.r.cover80).c_str(),
              percent(t.ours.cover95).c_str(), percent(t.r.cover95).c_str(), 1e3 * t.ours.seconds,
              1e3 * t.r.seconds, t.ours.seconds > 0 ? t.r.seconds / t.ours.seconds : NAN);
}

// R's figures alone, for a row whose solver the library does not have.
void add_r_alone(const Series& s, const Forecast& theirs, Totals* t) {
  const std::vector<double>& y = s.columns[0];
  const size_t n = y.size() - s.horizon;
  const std::vector<double> train(y.begin(), y.begin() + n), test(y.begin() + n, y.end());
  const double mr = orva_bench::mase(train, s.period, test, theirs.mean);
  // MASE is NAN when the training part never changes over one period, because its scale is then
  // zero. Such a series is not counted, as in main's two-sided comparison.
  if (!std::isfinite(mr)) return;
  ++t->series;
  t->r.add(s, theirs, orva_bench::smape(test, theirs.mean), mr);
}

std::string skip_line(const Comparison& row, const Totals& t) {
  std::string line = "skipped " + row.id + ": no solver \"" + row.solver + "\" in the library";
  // Returning here also avoids dividing by zero when R has no usable result for the row.
  if (t.series == 0) return line;
  const double n = t.series;
  char figures[200];
  std::snprintf(figures, sizeof figures,
                " (R alone: %d series, sMAPE %.3f, MASE %.3f, 80%% %s, 95%% %s, %.1f ms)", t.series,
                t.r.smape / n, t.r.mase / n, percent(t.r.cover80).c_str(),
                percent(t.r.cover95).c_str(), 1e3 * t.r.seconds);
  return line + figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SERIES_FOLDER R_RESULTS METHODS [--detail]\n", argv[0]);
    return 2;
  }
  const bool detail = argc > 4 && std::strcmp(argv[4], "--detail") == 0;
  std::string error;
  const std::vector<Comparison> rows = orva_bench::read_comparisons(argv[3], &error);
  // The rows are empty both after a read error and for a table holding only comments; the error
  // text tells the two apart.
  if (rows.empty()) {
    std::fprintf(stderr, "%s\n",
                 error.empty() ? "the comparison table has no rows" : error.c_str());
    return 1;
  }
  // Comes before every other solver call, since the names and forecasts below come from the opened
  // path.
  if (NXOpenSolverPath("ModelDrv") != 1 || NXNumSolvers() == 0) {
    std::fprintf(stderr, "no solvers found next to the library\n");
    return 1;
  }
  const std::set<std::string> solvers = library_solvers();
  const std::vector<Series> all = read_all_series(argv[1]);
  const std::map<std::string, Forecast> r = read_r_results(argv[2]);

  std::printf(
      "%zu series, last `horizon` points held out (monthly 18, quarterly 8, yearly 6, "
      "other 10, daily 20)\n\n",
      all.size());
  if (detail) {
    std::printf("%-22s %-18s %10s %10s %10s %10s %7s %7s %7s %7s\n", "series", "method", "sMAPE",
                "sMAPE R", "MASE", "MASE R", "80%", "80% R", "95%", "95% R");
  }
  std::vector<std::string> skipped;
  std::map<std::string, Totals> totals;
  for (const Comparison& row : rows) {
    const bool present = solvers.count(row.solver) > 0;
    // Creates the entry even if no series qualifies, which is why the summary loop also checks for
    // a zero count.
    Totals& t = totals[row.id];
    for (const Series& s : all) {
      if (row.seasonal && (s.period < 2 || s.period > 24)) continue;
      auto it = r.find(s.name + "/" + row.id);
      // The error measures index the forecast by hold-out point, so a result of another length is
      // passed over. This also covers "NA", whose mean is empty.
      if (it == r.end() || it->second.mean.size() != static_cast<size_t>(s.horizon)) continue;
      if (!present) {
        add_r_alone(s, it->second, &t);
        continue;
      }
      Forecast ours;
      // A failure on our side drops R's result for that series too, so both averages cover the
      // same series.
      if (!our_forecast(row, s, &ours)) {
        std::printf("  %s failed on %s\n", row.solver.c_str(), s.name.c_str());
        continue;
      }
      const std::vector<double>& y = s.columns[0];
      const size_t n = y.size() - s.horizon;
      const std::vector<double> train(y.begin(), y.begin() + n), test(y.begin() + n, y.end());
      const Forecast& theirs = it->second;
      const double so = orva_bench::smape(test, ours.mean);
      const double sr = orva_bench::smape(test, theirs.mean);
      const double mo = orva_bench::mase(train, s.period, test, ours.mean);
      const double mr = orva_bench::mase(train, s.period, test, theirs.mean);
      // Checked before anything is added, because one NAN would spoil the sums for the whole row.
      if (!std::isfinite(mo) || !std::isfinite(mr)) continue;
      ++t.series;
      t.ours.add(s, ours, so, mo);
      t.r.add(s, theirs, sr, mr);
      // A tie counts in our favour, matching the "MASE<=R" heading.
      t.ours_better_mase += mo <= mr;
      if (detail) {
        // Fresh sides hold this series alone, so the detail line shows its own coverage and not
        // the running total.
        Side one_ours, one_r;
        one_ours.add(s, ours, so, mo);
        one_r.add(s, theirs, sr, mr);
        std::printf("%-22s %-18s %10.3f %10.3f %10.3f %10.3f %7s %7s %7s %7s\n", s.name.c_str(),
                    row.id.c_str(), so, sr, mo, mr, inside(one_ours.cover80).c_str(),
                    inside(one_r.cover80).c_str(), inside(one_ours.cover95).c_str(),
                    inside(one_r.cover95).c_str());
      }
    }
    if (!present) skipped.push_back(skip_line(row, t));
  }
  if (detail) std::printf("\n");
  print_header();
  // Pools only the rows that compare the same method on both sides. A series counts once per row:
  // 10 series under 3 methods make 30.
  Totals same;
  for (const Comparison& row : rows) {
    auto it = totals.find(row.id);
    if (it == totals.end() || it->second.series == 0 || !solvers.count(row.solver)) continue;
    const Totals& t = it->second;
    print_totals(row.id.c_str(), row.reference ? "ref" : "same", t);
    if (!row.reference) {
      same.series += t.series;
      same.ours_better_mase += t.ours_better_mase;
      same.ours.add(t.ours);
      same.r.add(t.r);
    }
  }
  if (same.series > 0) print_totals("all (same)", "", same);
  for (const std::string& line : skipped) std::printf("%s\n", line.c_str());
  std::printf(
      "\nR: \"same\" is R's function for the same method (the rows of methods.txt), \"ref\"\n"
      "another method for reference. 80%%/95%%: hold-out points inside the intervals (ours:\n"
      "normal, from our variances). R/ours: R's time over ours.\n");
  NXCloseSolverPath(nullptr);
  return 0;
}
