// Forecast accuracy and speed of the solver library against R's forecast package.
//
// Usage: orva_forecast_accuracy SERIES_FOLDER R_RESULTS [--detail]
// SERIES_FOLDER holds the files of export_series.R, R_RESULTS the output of r_forecasts.R; both
// hold out the last `horizon` points of every series. For each method the program prints the
// mean sMAPE and MASE of ours and of R's corresponding function over the series where both
// produce a forecast, and the total fitting-and-forecasting time of each side. The naive method
// is the floor: the accuracy of carrying the last value forward, and the time of the cheapest
// call into the library.
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy.h"
#include "solver/nx_solver.h"

namespace {

struct Series {
  std::string name;
  int period = 1;
  int horizon = 1;
  std::vector<std::vector<double>> columns;  // the forecast series first
};

struct Method {
  const char* id;      // the method's name in the R results
  const char* solver;  // our solver
  bool seasonal;       // needs period > 1 (and at most 24, as R's hw)
  bool all_inputs;     // gets every column of the series as an input
  const char* r_id;    // R's corresponding method
};

const Method kMethods[] = {
    {"naive", "Naive", false, false, "naive"},
    {"drift", "Random Walk with Drift", false, false, "drift"},
    {"seasonal_naive", "Seasonal Naive", true, false, "seasonal_naive"},
    {"ses", "Exponential Smoothing", false, false, "ses"},
    {"holt", "Holt Linear Trend", false, false, "holt"},
    {"damped_trend", "Damped Trend", false, false, "damped_trend"},
    {"holt_winters", "Holt-Winters Additive", true, false, "holt_winters"},
    {"theta", "Theta", false, false, "theta"},
    {"autoregressive", "Autoregressive", false, false, "autoregressive"},
    {"lagged_regression", "Lagged Regression", false, true, "autoregressive"},
};

bool read_series(const std::string& path, Series* s) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line.rfind("# ", 0) != 0) return false;
  std::istringstream header(line.substr(2));
  std::string field;
  while (header >> field) {
    const size_t eq = field.find('=');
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
      if (s->columns.size() <= c) s->columns.emplace_back();
      s->columns[c++].push_back(std::strtod(cell.c_str(), nullptr));
    }
  }
  return !s->name.empty() && !s->columns.empty();
}

struct RResult {
  double seconds = 0.0;
  std::vector<double> forecast;  // empty: not available
};

std::map<std::string, RResult> read_r_results(const std::string& path) {
  std::map<std::string, RResult> results;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string series, method, seconds, values;
    std::getline(cells, series, ',');
    std::getline(cells, method, ',');
    std::getline(cells, seconds, ',');
    std::getline(cells, values);
    RResult r;
    r.seconds = std::atof(seconds.c_str());
    if (values != "NA") {
      std::istringstream v(values);
      std::string x;
      while (std::getline(v, x, ';')) r.forecast.push_back(std::strtod(x.c_str(), nullptr));
    }
    results[series + "/" + method] = r;
  }
  return results;
}

// Fits our solver on the training part and forecasts the horizon; false when it fails.
bool our_forecast(const Method& m, const Series& s, std::vector<double>* forecast,
                  double* seconds) {
  const int h = s.horizon;
  const int n = static_cast<int>(s.columns[0].size()) - h;
  const int inputs = m.all_inputs ? static_cast<int>(s.columns.size()) : 1;
  std::vector<double> in;
  for (int k = 0; k < inputs; ++k) {
    in.insert(in.end(), s.columns[k].begin(), s.columns[k].begin() + n);
  }
  std::vector<double> out(n + h, INFINITY), var(n + h, INFINITY);
  const int capacity = NXSolverMaxParamLen(m.solver, inputs, n, 1, h) + 1000;
  std::vector<char> params(capacity, '\0');
  if (s.period > 1) std::snprintf(params.data(), capacity, "period = %d\n", s.period);
  const auto start = std::chrono::steady_clock::now();
  const int r =
      NXSolverCalculateForecasts(m.solver, inputs, n, in.data(), 1, h, out.data(), var.data(),
                                 nullptr, nullptr, 0, nullptr, capacity, params.data());
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (r != 1) return false;
  forecast->assign(out.begin() + n, out.end());
  return true;
}

struct Totals {
  int series = 0;
  double smape_ours = 0, smape_r = 0, mase_ours = 0, mase_r = 0;
  double seconds_ours = 0, seconds_r = 0;
  int ours_better_mase = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SERIES_FOLDER R_RESULTS [--detail]\n", argv[0]);
    return 2;
  }
  const bool detail = argc > 3 && std::strcmp(argv[3], "--detail") == 0;
  if (NXOpenSolverPath("ModelDrv") != 1 || NXNumSolvers() == 0) {
    std::fprintf(stderr, "no solvers found next to the library\n");
    return 1;
  }
  std::vector<std::string> files;
  if (DIR* dir = opendir(argv[1])) {
    while (dirent* e = readdir(dir)) {
      std::string f = e->d_name;
      if (f.size() > 4 && f.compare(f.size() - 4, 4, ".csv") == 0) files.push_back(f);
    }
    closedir(dir);
  }
  std::sort(files.begin(), files.end());
  std::vector<Series> all;
  for (const std::string& f : files) {
    Series s;
    if (read_series(std::string(argv[1]) + "/" + f, &s)) all.push_back(s);
  }
  const std::map<std::string, RResult> r = read_r_results(argv[2]);

  std::printf(
      "%zu series, last `horizon` points held out (monthly 18, quarterly 8, yearly 6, "
      "other 10, daily 20)\n\n",
      all.size());
  if (detail) {
    std::printf("%-22s %-18s %10s %10s %10s %10s\n", "series", "method", "sMAPE", "sMAPE R", "MASE",
                "MASE R");
  }
  std::map<std::string, Totals> totals;
  for (const Method& m : kMethods) {
    Totals& t = totals[m.id];
    for (const Series& s : all) {
      if (m.seasonal && (s.period < 2 || s.period > 24)) continue;
      auto it = r.find(s.name + "/" + m.r_id);
      if (it == r.end() || it->second.forecast.size() != static_cast<size_t>(s.horizon)) continue;
      std::vector<double> ours;
      double seconds = 0.0;
      if (!our_forecast(m, s, &ours, &seconds)) {
        std::printf("  %s failed on %s\n", m.solver, s.name.c_str());
        continue;
      }
      const std::vector<double>& y = s.columns[0];
      const size_t n = y.size() - s.horizon;
      const std::vector<double> train(y.begin(), y.begin() + n), test(y.begin() + n, y.end());
      const double so = orva_bench::smape(test, ours),
                   sr = orva_bench::smape(test, it->second.forecast);
      const double mo = orva_bench::mase(train, s.period, test, ours);
      const double mr = orva_bench::mase(train, s.period, test, it->second.forecast);
      if (!std::isfinite(mo) || !std::isfinite(mr)) continue;
      ++t.series;
      t.smape_ours += so;
      t.smape_r += sr;
      t.mase_ours += mo;
      t.mase_r += mr;
      t.seconds_ours += seconds;
      t.seconds_r += it->second.seconds;
      t.ours_better_mase += mo <= mr;
      if (detail) {
        std::printf("%-22s %-18s %10.3f %10.3f %10.3f %10.3f\n", s.name.c_str(), m.id, so, sr, mo,
                    mr);
      }
    }
  }
  std::printf("%-18s %-8s %-6s %9s %9s %8s %8s %8s %11s %11s\n", "method", "vs R", "series",
              "sMAPE", "sMAPE R", "MASE", "MASE R", "MASE<=R", "time ms", "time R ms");
  Totals all_methods;
  for (const Method& m : kMethods) {
    const Totals& t = totals[m.id];
    if (t.series == 0) continue;
    std::printf("%-18s %-8.8s %6d %9.3f %9.3f %8.3f %8.3f %5d/%-3d %11.2f %11.1f\n", m.id,
                m.r_id == std::string(m.id) ? "same" : m.r_id, t.series, t.smape_ours / t.series,
                t.smape_r / t.series, t.mase_ours / t.series, t.mase_r / t.series,
                t.ours_better_mase, t.series, 1e3 * t.seconds_ours, 1e3 * t.seconds_r);
    if (m.r_id == std::string(m.id)) {
      all_methods.series += t.series;
      all_methods.smape_ours += t.smape_ours;
      all_methods.smape_r += t.smape_r;
      all_methods.mase_ours += t.mase_ours;
      all_methods.mase_r += t.mase_r;
      all_methods.seconds_ours += t.seconds_ours;
      all_methods.seconds_r += t.seconds_r;
      all_methods.ours_better_mase += t.ours_better_mase;
    }
  }
  const Totals& a = all_methods;
  std::printf("%-18s %-8s %6d %9.3f %9.3f %8.3f %8.3f %5d/%-3d %11.2f %11.1f\n", "all (same)", "",
              a.series, a.smape_ours / a.series, a.smape_r / a.series, a.mase_ours / a.series,
              a.mase_r / a.series, a.ours_better_mase, a.series, 1e3 * a.seconds_ours,
              1e3 * a.seconds_r);
  NXCloseSolverPath(nullptr);
  return 0;
}
