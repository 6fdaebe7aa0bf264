// A small, deterministic solver library for the fuzz targets: three solvers (a predictor, a
// filter and a target) whose forecasts write every position of the buffers the interface gives
// them, so that any buffer the server sizes wrongly shows as a sanitizer report.
#include <cstring>

#include "solver/nx_solver.h"

namespace {

// Implements the solver interface on a fixed table of three solvers. The limit functions look the
// name up in that table and answer 0 for a null or unknown one. Calculate and update share one
// forecast function, which reads the whole input matrix and writes into the caller's buffers up to
// the sizes it was told. Nothing is kept between calls, so the same arguments and buffer contents
// give the same result.
struct Solver {
  const char* name;
  int max_forecast, min_forecast;
};

// The sign of the limits sets the kinds apart: positive for the predictor, zero for the filter,
// negative for the target.
const Solver kSolvers[] = {{"Alpha", 12, 1}, {"Smooth", 0, 0}, {"Fit", -1, -5}};

// The match is exact, case included. Null and unknown names both give null, which the callers turn
// into 0.
const Solver* find(const char* name) {
  if (!name) return nullptr;
  for (const Solver& s : kSolvers)
    if (!std::strcmp(s.name, name)) return &s;
  return nullptr;
}

// Returns 1 for a forecast and 0 for a refusal, which leaves the buffers untouched. The caller
// must provide ni * len values in `in`, no * span in `out` and in `var`, and span in `dates`
// unless it is null, where span is len + fl.
int forecast(const char* name, int ni, int len, const double* in, int no, int fl, double* out,
             double* var, double* dates, char* names, int model_len, unsigned char* model,
             int param_len, char* param) {
  // fl may be negative while the span stays positive: len 10 with fl -5 leaves 5, but fl -10
  // leaves 0 and is refused. The sum is made in 64 bits because two large ints would overflow.
  if (!find(name) || ni < 0 || len < 0 || no < 0 || len + static_cast<long long>(fl) <= 0) return 0;
  const long long span = static_cast<long long>(len) + fl;
  double sum = 0;
  for (long long i = 0; i < static_cast<long long>(ni) * len; ++i) sum += in[i];
  for (long long i = 0; i < no * span; ++i) {
    // The old value is read too, so the caller must have initialised the buffer.
    out[i] = out[i] + sum;
    var[i] = 1;
  }
  // Only the part after the input is written; with a negative fl the loop does not run.
  if (dates)
    for (long long i = len; i < span; ++i) dates[i] = static_cast<double>(i);
  if (names && *names) names[0] = 'N';
  if (model_len > 0) std::memset(model, 1, static_cast<size_t>(model_len));
  if (param_len > 0) {
    // Bounded by param_len, so a text without a terminator is not read past its buffer.
    const size_t kept = strnlen(param, static_cast<size_t>(param_len));
    // Grows the text only if the terminator still fits: with param_len 64, 62 characters become
    // 63, while 63 are left alone.
    if (kept + 1 < static_cast<size_t>(param_len)) param[kept] = 'x', param[kept + 1] = '\0';
  }
  return 1;
}

}  // namespace

extern "C" {

int NXOpenSolverPath(const char*) { return 1; }
int NXCloseSolverPath(const char*) { return 1; }
int NXNumSolvers(void) { return 3; }
int NXMaxSolverName(void) { return 32; }
// The check on size also keeps size - 1 from wrapping to a huge count when size is 0.
int NXGetSolverName(int i, char* buffer, int size) {
  if (i < 0 || i >= 3 || size <= 0) return 0;
  std::strncpy(buffer, kSolvers[i].name, static_cast<size_t>(size) - 1);
  return 1;
}
int NXSolverMaxForecastLen(const char* s) { return find(s) ? find(s)->max_forecast : 0; }
int NXSolverMinForecastLen(const char* s) { return find(s) ? find(s)->min_forecast : 0; }
int NXSolverMinInputLen(const char* s) { return find(s) ? 2 : 0; }
int NXSolverMaxInputLen(const char* s) { return find(s) ? 100000 : 0; }
int NXSolverMinNumInputs(const char* s) { return find(s) ? 1 : 0; }
int NXSolverMaxNumInputs(const char* s) { return find(s) ? 7 : 0; }
int NXSolverMinNumOutputs(const char* s) { return find(s) ? 1 : 0; }
int NXSolverMaxNumOutputs(const char* s) { return find(s) ? 2 : 0; }
int NXSolverMaxBufferLen(const char* s, int, int, int, int) { return find(s) ? 16 : 0; }
int NXSolverMaxParamLen(const char* s, int, int, int, int) { return find(s) ? 64 : 0; }
int NXSolverMaxReportLen(const char* s, int, int, int, int) { return find(s) ? 24 : 0; }
int NXSolverMaxSettingsLen(const char* s, int, int, int, int) { return find(s) ? 48 : 0; }
int NXSolverCalculateForecasts(const char* s, int ni, int len, const double* in, int no, int fl,
                               double* out, double* var, double* dates, char* names, int ml,
                               unsigned char* m, int pl, char* p) {
  return forecast(s, ni, len, in, no, fl, out, var, dates, names, ml, m, pl, p);
}
int NXSolverUpdateForecasts(const char* s, int ni, int len, const double* in, int no, int fl,
                            double* out, double* var, double* dates, char* names, int ml,
                            unsigned char* m, int pl, char* p) {
  return forecast(s, ni, len, in, no, fl, out, var, dates, names, ml, m, pl, p);
}
// Returns 0 and writes nothing, so no solver here has a report.
int NXSolverModelReport(const char*, int, char*, int, const unsigned char*, int, const char*, int,
                        const char*) {
  return 0;
}
int NXSolverSettingsForm(const char*, int, char*, int, const unsigned char*, int, const char*, int,
                         const char*, const char*) {
  return 0;
}

}  // extern "C"
