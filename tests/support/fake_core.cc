// A scripted stand-in for the solver library, for tests that must control what the library
// answers and see what it received. Put its folder first on LD_LIBRARY_PATH: it carries the real
// library's file name.
//
// ORVA_FAKE_SCRIPT names a script file, read once at NXOpenSolverPath (or at the first call):
//   solver NAME MAXFC MINFC MININ MAXIN MINNI MAXNI MINNO MAXNO BUFLEN PARAMLEN
//   result N          what the forecast calls return (default 1); "result throw" throws
//   output V          written into every output and variance position on success
//   forecast-date V   written into the time stamps of the forecast steps on success
//   param TEXT        written as the model parameter text on success (rest of the line)
//   names TEXT        written over the series names on success (never longer than they were)
//   maxname N         what NXMaxSolverName answers (default 260)
// ORVA_FAKE_LOG names a file to which every call is appended as one line with its arguments.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/nx_solver.h"

namespace {

struct FakeSolver {
  std::string name;
  // limit and size_query pick a value by its position here, for instance 2 for MININ and 8 for
  // BUFLEN. Numbers left out at the end of a script line stay 0.
  int limits[10] = {};  // MAXFC MINFC MININ MAXIN MINNI MAXNI MINNO MAXNO BUFLEN PARAMLEN
};

// The has_ flags tell a key that was not given from one given as 0 or as empty text. Without its
// flag, forecast leaves the caller's matching buffer as it was.
struct Script {
  bool loaded = false;
  std::vector<FakeSolver> solvers;
  // Kept as text because it may be the word "throw"; forecast turns anything else into a number.
  std::string result = "1";
  bool has_output = false;
  double output = 0;
  bool has_forecast_date = false;
  double forecast_date = 0;
  bool has_param = false;
  std::string param;
  bool has_names = false;
  std::string names;
  int max_name = 260;
};

// Reads the script on the first call and hands out the same object afterwards, so a later change
// to the variable or the file has no effect in this process. With no script there are no solvers
// and forecasts return 1.
Script& script() {
  static Script s;
  if (s.loaded) return s;
  // Set before the reading, so a missing variable or a file that can't be opened is not tried
  // again on each call.
  s.loaded = true;
  const char* path = std::getenv("ORVA_FAKE_SCRIPT");
  if (!path) return s;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    std::string rest;
    // Takes everything after the key and the blanks behind it, so texts may hold spaces: "param a
    // b" gives "a b". Blanks at the end of the line are kept.
    std::getline(words >> std::ws, rest);
    std::istringstream values(rest);
    // Each solver line adds an entry, while for the other keys the last line wins. Lines with an
    // unknown key are passed over.
    if (key == "solver") {
      FakeSolver f;
      values >> f.name;
      for (int& v : f.limits) values >> v;
      s.solvers.push_back(f);
    } else if (key == "result") {
      s.result = rest;
    } else if (key == "output") {
      s.has_output = true;
      s.output = std::strtod(rest.c_str(), nullptr);
    } else if (key == "forecast-date") {
      s.has_forecast_date = true;
      s.forecast_date = std::strtod(rest.c_str(), nullptr);
    } else if (key == "param") {
      s.has_param = true;
      s.param = rest;
    } else if (key == "names") {
      s.has_names = true;
      s.names = rest;
    } else if (key == "maxname") {
      s.max_name = std::atoi(rest.c_str());
    }
  }
  return s;
}

// Opens and closes the file for each line, so a test can read the log while the library is still
// loaded, and lines of earlier calls are kept. Does nothing when ORVA_FAKE_LOG is unset.
void log_line(const std::string& text) {
  const char* path = std::getenv("ORVA_FAKE_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "ab")) {  // one line ending on every system
    std::fprintf(f, "%s\n", text.c_str());
    std::fclose(f);
  }
}

// Null is written without quotes, which keeps it apart from an empty string, written as "".
std::string text_arg(const char* s) { return s ? std::string("\"") + s + "\"" : "null"; }

// Infinity is spelled out here so that its text doesn't depend on the C library. Seventeen
// significant digits are enough to read back the same double; 0.1 becomes 0.10000000000000001.
std::string number(double v) {
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string values_arg(const double* v, long long n) {
  if (!v) return "null";
  std::string out = "[";
  for (long long i = 0; i < n; ++i) out += (i ? "," : "") + number(v[i]);
  return out + "]";
}

// Matches the whole name, case included, and returns the first of several equal names. The pointer
// stays valid because the list doesn't change once the script is loaded.
const FakeSolver* find(const char* name) {
  if (!name) return nullptr;
  for (const FakeSolver& f : script().solvers)
    if (f.name == name) return &f;
  return nullptr;
}

// An unknown or null name is logged like any other and answers 0.
int limit(const char* function, const char* name, int which) {
  const FakeSolver* f = find(name);
  log_line(std::string(function) + " " + text_arg(name));
  return f ? f->limits[which] : 0;
}

// The four dimensions only go into the log; the answer is the fixed number from the script,
// whatever sizes are asked for.
int size_query(const char* function, const char* name, int ni, int len, int no, int fl, int which) {
  const FakeSolver* f = find(name);
  log_line(std::string(function) + " " + text_arg(name) + " " + std::to_string(ni) + " " +
           std::to_string(len) + " " + std::to_string(no) + " " + std::to_string(fl));
  return f && which >= 0 ? f->limits[which] : 0;
}

// Serves both forecast calls. It logs every argument before it writes to a buffer, so the log
// shows what the caller passed in, and only then plays the scripted result.
int forecast(const char* function, const char* name, int ni, int len, const double* in, int no,
             int fl, double* out, double* var, double* dates, char* names, int model_len,
             unsigned char* model, int param_len, char* param) {
  // Widened to 64 bits before multiplying, since 100000 inputs of 50000 steps would overflow an
  // int. With ni=2, len=3, no=1 and fl=2 there are 6 input values, 5 output values and 5 time
  // stamps.
  const long long n_in = static_cast<long long>(ni) * len;
  const long long n_out = static_cast<long long>(no) * (static_cast<long long>(len) + fl);
  const long long span = static_cast<long long>(len) + fl;
  // The model buffer is logged only as a flag that says whether all its bytes are zero; a null or
  // empty model also gives 1.
  bool model_zero = true;
  for (int i = 0; model && i < model_len; ++i) model_zero = model_zero && model[i] == 0;
  log_line(std::string(function) + " " + text_arg(name) + " ni=" + std::to_string(ni) +
           " len=" + std::to_string(len) + " no=" + std::to_string(no) +
           " fl=" + std::to_string(fl) + " in=" + values_arg(in, n_in) +
           " out=" + values_arg(out, n_out) + " var=" + values_arg(var, n_out) +
           " dates=" + values_arg(dates, span) + " names=" + text_arg(names) +
           " model_len=" + std::to_string(model_len) + " model_zero=" + (model_zero ? "1" : "0") +
           " param_len=" + std::to_string(param_len) + " param=" + text_arg(param) +
           " param_len_used=" + std::to_string(param ? std::strlen(param) : 0));
  const Script& s = script();
  // Comes after the log line, so a call that throws still shows up in the log.
  if (s.result == "throw") throw std::runtime_error("fake library failure");
  const int result = std::atoi(s.result.c_str());
  // Any result but 1 leaves all buffers untouched. Text that isn't a number counts as 0.
  if (result != 1) return result;
  if (s.has_output) {
    for (long long i = 0; i < n_out; ++i) out[i] = var[i] = s.output;
  }
  if (s.has_forecast_date && dates) {
    // Starts at len to keep the time stamps of the input steps: with len=3 and fl=2 only dates[3]
    // and dates[4] change.
    for (long long i = len; i < span; ++i) dates[i] = s.forecast_date;
  }
  if (s.has_param && param && param_len > 0) {
    // strncpy adds no terminator when the text fills the space, so the last byte is set by hand.
    // With param_len 4, "abcdef" arrives as "abc".
    std::strncpy(param, s.param.c_str(), static_cast<size_t>(param_len) - 1);
    param[param_len - 1] = '\0';
  }
  if (s.has_names && names) {
    // No size is passed for names, so the length of the present text is the only room known to
    // exist. Over "ab,cd" a longer text is cut to 5 characters, and "x" ends after 1.
    const size_t room = std::strlen(names);
    std::strncpy(names, s.names.c_str(), room);
    names[std::min(room, s.names.size())] = '\0';
  }
  return 1;
}

}  // namespace

extern "C" {

NX_API int NX_CALL NXOpenSolverPath(const char* path) {
  // Loads the script at opening; the path argument is only logged and selects nothing.
  script();
  log_line("NXOpenSolverPath " + text_arg(path));
  return 1;
}
NX_API int NX_CALL NXCloseSolverPath(const char* path) {
  log_line("NXCloseSolverPath " + text_arg(path));
  return 1;
}
NX_API int NX_CALL NXNumSolvers(void) {
  log_line("NXNumSolvers");
  return static_cast<int>(script().solvers.size());
}
NX_API int NX_CALL NXMaxSolverName(void) {
  log_line("NXMaxSolverName");
  return script().max_name;
}
NX_API int NX_CALL NXGetSolverName(int index, char* buffer, int size) {
  log_line("NXGetSolverName " + std::to_string(index) + " " + std::to_string(size));
  const auto& all = script().solvers;
  // A bad index, a null buffer or a size below 1 returns 0 and writes nothing. A name that is too
  // long is cut and still returns 1: "Alpha" with size 4 gives "Alp".
  if (index < 0 || index >= static_cast<int>(all.size()) || !buffer || size <= 0) return 0;
  std::strncpy(buffer, all[index].name.c_str(), static_cast<size_t>(size) - 1);
  buffer[size - 1] = '\0';
  return 1;
}
NX_API int NX_CALL NXSolverMaxForecastLen(const char* s) {
  return limit("NXSolverMaxForecastLen", s, 0);
}
NX_API int NX_CALL NXSolverMinForecastLen(const char* s) {
  return limit("NXSolverMinForecastLen", s, 1);
}
NX_API int NX_CALL NXSolverMinInputLen(const char* s) { return limit("NXSolverMinInputLen", s, 2); }
NX_API int NX_CALL NXSolverMaxInputLen(const char* s) { return limit("NXSolverMaxInputLen", s, 3); }
NX_API int NX_CALL NXSolverMinNumInputs(const char* s) {
  return limit("NXSolverMinNumInputs", s, 4);
}
NX_API int NX_CALL NXSolverMaxNumInputs(const char* s) {
  return limit("NXSolverMaxNumInputs", s, 5);
}
NX_API int NX_CALL NXSolverMinNumOutputs(const char* s) {
  return limit("NXSolverMinNumOutputs", s, 6);
}
NX_API int NX_CALL NXSolverMaxNumOutputs(const char* s) {
  return limit("NXSolverMaxNumOutputs", s, 7);
}
NX_API int NX_CALL NXSolverMaxBufferLen(const char* s, int a, int b, int c, int d) {
  return size_query("NXSolverMaxBufferLen", s, a, b, c, d, 8);
}
NX_API int NX_CALL NXSolverMaxParamLen(const char* s, int a, int b, int c, int d) {
  return size_query("NXSolverMaxParamLen", s, a, b, c, d, 9);
}
// Answers with the same BUFLEN number as NXSolverMaxBufferLen, as the script has no separate one
// for reports; the settings query below shares PARAMLEN in the same way.
NX_API int NX_CALL NXSolverMaxReportLen(const char* s, int a, int b, int c, int d) {
  return size_query("NXSolverMaxReportLen", s, a, b, c, d, 8);
}
NX_API int NX_CALL NXSolverMaxSettingsLen(const char* s, int a, int b, int c, int d) {
  return size_query("NXSolverMaxSettingsLen", s, a, b, c, d, 9);
}
NX_API int NX_CALL NXSolverCalculateForecasts(const char* s, int ni, int len, const double* in,
                                              int no, int fl, double* out, double* var,
                                              double* dates, char* names, int ml, unsigned char* m,
                                              int pl, char* p) {
  return forecast("NXSolverCalculateForecasts", s, ni, len, in, no, fl, out, var, dates, names, ml,
                  m, pl, p);
}
NX_API int NX_CALL NXSolverUpdateForecasts(const char* s, int ni, int len, const double* in, int no,
                                           int fl, double* out, double* var, double* dates,
                                           char* names, int ml, unsigned char* m, int pl, char* p) {
  return forecast("NXSolverUpdateForecasts", s, ni, len, in, no, fl, out, var, dates, names, ml, m,
                  pl, p);
}
// Logs only the solver name, leaves the buffers alone and returns 0.
NX_API int NX_CALL NXSolverModelReport(const char* s, int, char*, int, const unsigned char*, int,
                                       const char*, int, const char*) {
  log_line("NXSolverModelReport " + text_arg(s));
  return 0;
}
NX_API int NX_CALL NXSolverSettingsForm(const char* s, int, char*, int, const unsigned char*, int,
                                        const char*, int, const char*, const char*) {
  log_line("NXSolverSettingsForm " + text_arg(s));
  return 0;
}
}
