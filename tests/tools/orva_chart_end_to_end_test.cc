// orva-chart on the sample price file against the real server and the real solver library: the
// forecasts it draws are those that orvactl computes for the same solver and data, and a
// walk-forward backtest of the whole file completes and draws its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream cells(line);
    while (std::getline(cells, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    rows.push_back(fields);
  }
  return rows;
}

// The chart records hold floats: this is the sample file with every number written as exactly
// the float the chart holds, so that orvactl (which reads doubles) gets the same data. `rows`
// limits it to the first rows (0: all).
std::string float_exact_copy(size_t rows) {
  const auto in = csv_rows(read_file(std::string(ORVA_SOURCE_DIR) + "/data/aapl-daily.csv"));
  std::string out;
  for (size_t r = 0; r < in.size() && (rows == 0 || r <= rows); ++r) {
    for (size_t c = 0; c < in[r].size(); ++c) {
      std::string cell = in[r][c];
      if (r > 0 && c > 0) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g",
                      static_cast<double>(std::strtof(cell.c_str(), nullptr)));
        cell = text;
      }
      out += (c ? "," : "") + cell;
    }
    out += "\n";
  }
  return out;
}

class OrvaChartEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<Server>(env_);  // the real solver library
    ASSERT_TRUE(server_->listening());
    exact_ = env_.root().file("aapl-exact.csv");
    write_file(exact_, float_exact_copy(0));
  }
  ProgramRun run(const char* program, const std::vector<std::string>& args) {
    return run_program(build_path(std::string("bin/") + program), args, env_.environment());
  }
  // orva-chart's Forecast column, one entry per bar ("" where blank).
  std::vector<std::string> chart_forecast(const std::vector<std::string>& args,
                                          const std::string& csv) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--csv", csv});
    const ProgramRun r = run("orva-chart", all);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> out;
    const auto rows = csv_rows(read_file(csv));
    for (size_t i = 1; i < rows.size(); ++i) out.push_back(rows[i].size() > 2 ? rows[i][2] : "");
    return out;
  }
  // orvactl's forecast of the close with its in-sample values: position k of the output at
  // index k (step k - (N - 1)).
  std::vector<double> orvactl_outputs(const std::string& solver, const std::string& file) {
    const ProgramRun r = run("orvactl", {"forecast", "--solver", solver, "--fitted", file});
    EXPECT_EQ(r.exit_code, 0) << solver << ": " << r.err;
    std::vector<double> out;
    const auto rows = csv_rows(r.out);
    for (size_t i = 1; i < rows.size(); ++i)
      out.push_back(rows[i].size() > 1 && !rows[i][1].empty()
                        ? std::strtod(rows[i][1].c_str(), nullptr)
                        : HUGE_VAL);
    return out;
  }

  UserEnv env_;
  std::unique_ptr<Server> server_;
  std::string exact_;
};

constexpr size_t kBars = 506;

TEST_F(OrvaChartEndToEnd, TheForecastIsWhatOrvactlComputes) {
  const struct {
    const char* name;
    int forecast_len;  // the solver's minimum: the plug-in's bar j shows output position F + j
  } solvers[] = {
      {"Exponential Smoothing", 1}, {"Naive", 1},           {"Holt Linear Trend", 1},
      {"Damped Trend", 1},          {"Theta", 1},           {"Autoregressive", 1},
      {"Simple Moving Average", 0}, {"Kalman Smoother", 0},
  };
  for (const auto& s : solvers) {
    const std::vector<std::string> chart =
        chart_forecast({"--solver", s.name, exact_}, env_.root().file("plain.csv"));
    const std::vector<double> expected = orvactl_outputs(s.name, exact_);
    // Drawn at the bar it forecasts, the plug-in's value at bar j stands at bar j + F: the
    // chart's bar k is the solver's output position k, the bars after the data included.
    const size_t lead = static_cast<size_t>(s.forecast_len);
    ASSERT_EQ(chart.size(), kBars + lead) << s.name;
    ASSERT_EQ(expected.size(), kBars + lead) << s.name;
    for (size_t k = 0; k < kBars + lead; ++k) {
      ASSERT_EQ(chart[k].empty(), k < lead) << s.name << ": bar " << k;
      if (k < lead) continue;
      ASSERT_EQ(std::strtof(chart[k].c_str(), nullptr), static_cast<float>(expected[k]))
          << s.name << ": bar " << k;
    }
  }
  // The sample file itself holds these floats: the same chart.
  EXPECT_EQ(
      chart_forecast({"--solver", "ExponentialSmoothing",
                      std::string(ORVA_SOURCE_DIR) + "/data/aapl-daily.csv"},
                     env_.root().file("sample.csv")),
      chart_forecast({"--solver", "ExponentialSmoothing", exact_}, env_.root().file("exact.csv")));
}

TEST_F(OrvaChartEndToEnd, AWalkForwardOverTheWholeFileDrawsItsBacktest) {
  const std::string svg = env_.root().file("backtest.svg");
  const std::vector<std::string> chart =
      chart_forecast({"--walk-forward", "--solver", "ExponentialSmoothing", "--svg", svg, exact_},
                     env_.root().file("backtest.csv"));
  ASSERT_EQ(chart.size(), kBars);
  const size_t start = kBars / 2;
  for (size_t i = 0; i < kBars; ++i)
    ASSERT_EQ(chart[i].empty(), i < start) << "bar " << i << ": " << chart[i];

  // Bar i shows the one-step forecast of a calculation on the first i bars alone.
  for (size_t i : {start, size_t{380}, kBars - 1}) {
    const std::string prefix = env_.root().file("prefix.csv");
    write_file(prefix, float_exact_copy(i));
    const std::vector<double> expected = orvactl_outputs("Exponential Smoothing", prefix);
    ASSERT_EQ(expected.size(), i + 1);
    EXPECT_EQ(std::strtof(chart[i].c_str(), nullptr), static_cast<float>(expected[i]))
        << "bar " << i;
  }

  const std::string drawing = read_file(svg);
  const size_t line = drawing.find("<polyline class=\"forecast\"");
  ASSERT_NE(line, std::string::npos);
  const size_t points = drawing.find("points=\"", line) + 8;
  const std::string coords = drawing.substr(points, drawing.find('"', points) - points);
  EXPECT_EQ(static_cast<size_t>(std::count(coords.begin(), coords.end(), ',')), kBars - start);
  EXPECT_TRUE(has(drawing, "class=\"valid-range\""));
  EXPECT_TRUE(has(drawing, "Backtest (walk-forward)"));
  EXPECT_TRUE(has(drawing, "Valid from 2016-02-18 to 2017-02-16 (253 of 506 bars)"));
}

}  // namespace
}  // namespace orva_test
