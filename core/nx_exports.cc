// The exported NX functions: argument checks, then the registry, the forecast call or the texts.
// No exception leaves an export; an unexpected one becomes kInternalError (or 0 for a query).
#include <cstring>
#include <string>

#include "core/forecast_call.h"
#include "core/library_folder.h"
#include "core/solver_registry.h"
#include "core/solver_text.h"
#include "solver/nx_solver.h"

namespace {

using orva::SolverHandle;
using orva::SolverRegistry;

// Runs the body and turns whatever it throws into the given value. Being noexcept, it would
// terminate the process if anything escaped, so the catch must stay unconditional. Bodies cast
// their error codes to int because all returns of a lambda must deduce to one type.
template <typename F>
int guarded(int on_exception, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return on_exception;
  }
}

// Base of the numeric queries: looks the solver up by name and hands its definition to the body.
// An unknown name and an exception both give 0, so a caller cannot tell them from a value that is
// itself 0.
template <typename F>
int with_solver(const char* name, F&& body) noexcept {
  return guarded(0, [&] {
    SolverHandle def = SolverRegistry::instance().find(name);
    return def ? body(*def) : 0;
  });
}

// Reads up to the first zero byte or len bytes, whichever comes first, so the caller's text need
// not be terminated. Null or a length of 0 or less counts as empty text.
std::string bounded_text(const char* text, int len) {
  if (!text || len <= 0) return {};
  return std::string(text, strnlen(text, static_cast<size_t>(len)));
}

// Gathers the flat argument list into the structure run_forecast takes. Several neighbouring
// parameters share a type, such as the three double pointers for outputs, variances and dates, so
// swapping two of them at a call would still compile.
orva::ForecastCall make_call(const char* sSolver, int iNumInputs, int iInputLen,
                             const double* vdInputMatrix, int iNumOutputs, int iForecastLen,
                             double* vdOutputMatrix, double* vdVarianceMatrix, double* vdDateTime,
                             int iModelParamLen, char* sModelParam) {
  orva::ForecastCall c;
  c.solver = sSolver;
  c.num_inputs = iNumInputs;
  c.input_len = iInputLen;
  c.inputs = vdInputMatrix;
  c.num_outputs = iNumOutputs;
  c.forecast_len = iForecastLen;
  c.outputs = vdOutputMatrix;
  c.variances = vdVarianceMatrix;
  c.date_time = vdDateTime;
  c.model_param_len = iModelParamLen;
  c.model_param = sModelParam;
  return c;
}

}  // namespace

extern "C" {

// Returns 1 when the registry opened the folder, 0 when it did not, and an error code for a null
// or empty path or an exception. The path goes through resolve_solver_path before the registry
// sees it.
NX_API int NX_CALL NXOpenSolverPath(const char* sSolverPath) {
  return guarded(orva::kInternalError, [&] {
    if (!sSolverPath || !*sSolverPath) return static_cast<int>(orva::kBadArgument);
    bool ok = SolverRegistry::instance().open(orva::resolve_solver_path(sSolverPath));
    return ok ? 1 : 0;
  });
}

// The path is ignored: closing applies to the one shared registry, whichever path the caller
// names, and reports 1 unless an exception occurs.
NX_API int NX_CALL NXCloseSolverPath(const char* /*sSolverPath*/) {
  return guarded(orva::kInternalError, [] {
    SolverRegistry::instance().close();
    return 1;
  });
}

NX_API int NX_CALL NXNumSolvers(void) {
  return guarded(0, [] { return SolverRegistry::instance().count(); });
}

NX_API int NX_CALL NXMaxSolverName(void) {
  return guarded(0, [] { return SolverRegistry::instance().max_name_bytes(); });
}

// Copies the name at an index of the registry. The buffer is checked before the lookup, so a bad
// buffer is reported even when the index is wrong as well.
NX_API int NX_CALL NXGetSolverName(int iSolverIndex, char* pNameBuffer, int iNameLen) {
  return guarded(orva::kInternalError, [&] {
    if (!pNameBuffer || iNameLen <= 0) return static_cast<int>(orva::kBadArgument);
    SolverHandle def = SolverRegistry::instance().at(iSolverIndex);
    if (!def) return static_cast<int>(orva::kUnknownSolver);
    // The name is never truncated, since a shortened one would not serve for the lookups by name.
    // The extra byte is the terminator: a name of 8 bytes needs a length of at least 9, otherwise
    // the buffer stays untouched.
    if (def->name.size() + 1 > static_cast<size_t>(iNameLen)) {
      return static_cast<int>(orva::kBufferTooSmall);
    }
    std::memcpy(pNameBuffer, def->name.c_str(), def->name.size() + 1);
    return 1;
  });
}

// The eight limit queries from here on return a field of the solver's limits unchanged; they check
// nothing against an actual call.
NX_API int NX_CALL NXSolverMaxForecastLen(const char* sSolver) {
  return with_solver(sSolver,
                     [](const orva::SolverDefinition& d) { return d.limits.max_forecast_len; });
}
NX_API int NX_CALL NXSolverMinForecastLen(const char* sSolver) {
  return with_solver(sSolver,
                     [](const orva::SolverDefinition& d) { return d.limits.min_forecast_len; });
}
NX_API int NX_CALL NXSolverMinInputLen(const char* sSolver) {
  return with_solver(sSolver,
                     [](const orva::SolverDefinition& d) { return d.limits.min_input_len; });
}
NX_API int NX_CALL NXSolverMaxInputLen(const char* sSolver) {
  return with_solver(sSolver,
                     [](const orva::SolverDefinition& d) { return d.limits.max_input_len; });
}
NX_API int NX_CALL NXSolverMinNumInputs(const char* sSolver) {
  return with_solver(sSolver, [](const orva::SolverDefinition& d) { return d.limits.min_inputs; });
}
NX_API int NX_CALL NXSolverMaxNumInputs(const char* sSolver) {
  return with_solver(sSolver, [](const orva::SolverDefinition& d) { return d.limits.max_inputs; });
}
NX_API int NX_CALL NXSolverMinNumOutputs(const char* sSolver) {
  return with_solver(sSolver, [](const orva::SolverDefinition& d) { return d.limits.min_outputs; });
}
NX_API int NX_CALL NXSolverMaxNumOutputs(const char* sSolver) {
  return with_solver(sSolver, [](const orva::SolverDefinition& d) { return d.limits.max_outputs; });
}

// The model buffer is not used: every model lives in the parameter text.
NX_API int NX_CALL NXSolverMaxBufferLen(const char* sSolver, int /*iNumInputs*/, int /*iInputLen*/,
                                        int /*iNumOutputs*/, int /*iForecastLen*/) {
  // The lookup makes no difference to the result: known and unknown solvers both give 0.
  return with_solver(sSolver, [](const orva::SolverDefinition&) { return 0; });
}

// The capacity depends on the solver and the numbers of inputs and outputs. The input and forecast
// lengths are accepted for the common signature but have no influence.
NX_API int NX_CALL NXSolverMaxParamLen(const char* sSolver, int iNumInputs, int /*iInputLen*/,
                                       int iNumOutputs, int /*iForecastLen*/) {
  return with_solver(sSolver, [&](const orva::SolverDefinition& d) {
    return orva::param_capacity(d, iNumInputs, iNumOutputs);
  });
}

NX_API int NX_CALL NXSolverMaxReportLen(const char* sSolver, int iNumInputs, int /*iInputLen*/,
                                        int iNumOutputs, int /*iForecastLen*/) {
  // The report is built from the parameter text, so its capacity is derived from the capacity of
  // that text for the same numbers of inputs and outputs. A change to param_capacity therefore
  // carries over to this result.
  return with_solver(sSolver, [&](const orva::SolverDefinition& d) {
    return orva::report_capacity(d, orva::param_capacity(d, iNumInputs, iNumOutputs));
  });
}

// Depends on the solver's definition alone; the four size arguments are ignored.
NX_API int NX_CALL NXSolverMaxSettingsLen(const char* sSolver, int /*iNumInputs*/,
                                          int /*iInputLen*/, int /*iNumOutputs*/,
                                          int /*iForecastLen*/) {
  return with_solver(
      sSolver, [](const orva::SolverDefinition& d) { return orva::settings_form_capacity(d); });
}

// Differs from NXSolverUpdateForecasts only in the false passed first to run_forecast. Series
// names and the model buffer are ignored, and the result of run_forecast is returned as an int.
NX_API int NX_CALL NXSolverCalculateForecasts(const char* sSolver, int iNumInputs, int iInputLen,
                                              const double* vdInputMatrix, int iNumOutputs,
                                              int iForecastLen, double* vdOutputMatrix,
                                              double* vdVarianceMatrix, double* vdDateTime,
                                              char* /*sSeriesNames*/, int /*iModelBufferLen*/,
                                              unsigned char* /*usModelBuffer*/, int iModelParamLen,
                                              char* sModelParam) {
  return guarded(orva::kInternalError, [&] {
    return static_cast<int>(orva::run_forecast(
        false,
        make_call(sSolver, iNumInputs, iInputLen, vdInputMatrix, iNumOutputs, iForecastLen,
                  vdOutputMatrix, vdVarianceMatrix, vdDateTime, iModelParamLen, sModelParam)));
  });
}

// Takes the same arguments as NXSolverCalculateForecasts and passes true instead, so a change to
// the argument list has to be made in both.
NX_API int NX_CALL NXSolverUpdateForecasts(const char* sSolver, int iNumInputs, int iInputLen,
                                           const double* vdInputMatrix, int iNumOutputs,
                                           int iForecastLen, double* vdOutputMatrix,
                                           double* vdVarianceMatrix, double* vdDateTime,
                                           char* /*sSeriesNames*/, int /*iModelBufferLen*/,
                                           unsigned char* /*usModelBuffer*/, int iModelParamLen,
                                           char* sModelParam) {
  return guarded(orva::kInternalError, [&] {
    return static_cast<int>(orva::run_forecast(
        true,
        make_call(sSolver, iNumInputs, iInputLen, vdInputMatrix, iNumOutputs, iForecastLen,
                  vdOutputMatrix, vdVarianceMatrix, vdDateTime, iModelParamLen, sModelParam)));
  });
}

// Writes the report for a solver and a parameter text into the caller's buffer. The buffer is
// checked first, then the solver; a missing parameter text is no error and is passed on as empty
// text. The model buffer and resource path are ignored.
NX_API int NX_CALL NXSolverModelReport(const char* sSolver, int iReportLen, char* pReportBuffer,
                                       int /*iModelBufferLen*/,
                                       const unsigned char* /*pModelBuffer*/, int iModelParamLen,
                                       const char* pModelParameters, int /*iResPathLen*/,
                                       const char* /*pResPath*/) {
  return guarded(orva::kInternalError, [&] {
    if (!pReportBuffer || iReportLen <= 0) return static_cast<int>(orva::kBadArgument);
    SolverHandle def = SolverRegistry::instance().find(sSolver);
    if (!def) return static_cast<int>(orva::kUnknownSolver);
    std::string report = orva::model_report(*def, bounded_text(pModelParameters, iModelParamLen));
    // The buffer size goes along with the text to bound the copy, and 1 is returned without regard
    // to the text's length. NXSolverMaxReportLen supplies the capacity to allocate beforehand.
    orva::copy_bounded(report, pReportBuffer, iReportLen);
    return 1;
  });
}

// Follows the same steps as NXSolverModelReport with the settings form as the text; the server
// name is ignored too. NXSolverMaxSettingsLen is the matching size query.
NX_API int NX_CALL NXSolverSettingsForm(const char* sSolver, int iFormLen, char* pFormBuffer,
                                        int /*iModelBufferLen*/,
                                        const unsigned char* /*pModelBuffer*/, int iModelParamLen,
                                        const char* pModelParameters, int /*iResPathLen*/,
                                        const char* /*pResPath*/, const char* /*pServerName*/) {
  return guarded(orva::kInternalError, [&] {
    if (!pFormBuffer || iFormLen <= 0) return static_cast<int>(orva::kBadArgument);
    SolverHandle def = SolverRegistry::instance().find(sSolver);
    if (!def) return static_cast<int>(orva::kUnknownSolver);
    std::string form = orva::settings_form(*def, bounded_text(pModelParameters, iModelParamLen));
    orva::copy_bounded(form, pFormBuffer, iFormLen);
    return 1;
  });
}

}  // extern "C"
