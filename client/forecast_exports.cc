// The two forecast functions: the only solver functions that start a server when none answers.
#include "client/forecast_call.h"
#include "platform/load_hook.h"
#include "solver/nx_solver.h"

namespace {

// Only values and pointers are copied here and no pointer is followed, so null ones pass through
// for forecast_call to judge. The order must match the exports' parameter lists: neighbours such
// as vdOutputMatrix and vdVarianceMatrix share a type, so a swapped pair would still compile.
orva::link::ForecastArgs forecast_args(const char* sSolver, int iNumInputs, int iInputLen,
                                       const double* vdInputMatrix, int iNumOutputs,
                                       int iForecastLen, double* vdOutputMatrix,
                                       double* vdVarianceMatrix, double* vdDateTime,
                                       char* sSeriesNames, int iModelBufferLen,
                                       const unsigned char* usModelBuffer, int iModelParamLen,
                                       char* sModelParam) {
  orva::link::ForecastArgs a;
  a.solver = sSolver;
  a.num_inputs = iNumInputs;
  a.input_len = iInputLen;
  a.inputs = vdInputMatrix;
  a.num_outputs = iNumOutputs;
  a.forecast_len = iForecastLen;
  a.outputs = vdOutputMatrix;
  a.variances = vdVarianceMatrix;
  a.date_time = vdDateTime;
  // No capacity comes with this text, so the answer's names are cut to the length of the text
  // sent: "a;b" gets back at most three characters and a terminator.
  a.series_names = sSeriesNames;
  a.model_buffer_len = iModelBufferLen;
  a.model_buffer = usModelBuffer;
  // Above 0 this bounds both the reading and the writing back of sModelParam; at 0 or less the
  // text is read up to its terminator and nothing is written back.
  a.model_param_len = iModelParamLen;
  a.model_param = sModelParam;
  return a;
}

}  // namespace

extern "C" {

// The caller's model bytes are sent, never written.
NX_API int NX_CALL NXSolverCalculateForecasts(const char* sSolver, int iNumInputs, int iInputLen,
                                              const double* vdInputMatrix, int iNumOutputs,
                                              int iForecastLen, double* vdOutputMatrix,
                                              double* vdVarianceMatrix, double* vdDateTime,
                                              char* sSeriesNames, int iModelBufferLen,
                                              unsigned char* usModelBuffer, int iModelParamLen,
                                              char* sModelParam) {
  // Comes before the forecast because on Windows the load hook's work runs on the first call into
  // the library.
  orva::library_entered();
  // forecast_call is noexcept and turns exceptions into kExceptionResult, so none crosses the C
  // boundary.
  return orva::link::forecast_call(
      orva::link::ForecastOperation::kCalculate,
      forecast_args(sSolver, iNumInputs, iInputLen, vdInputMatrix, iNumOutputs, iForecastLen,
                    vdOutputMatrix, vdVarianceMatrix, vdDateTime, sSeriesNames, iModelBufferLen,
                    usModelBuffer, iModelParamLen, sModelParam));
}

// Differs from NXSolverCalculateForecasts only in the operation, which selects the SOAP call; the
// limit query, auto-start and copying back are shared.
NX_API int NX_CALL NXSolverUpdateForecasts(const char* sSolver, int iNumInputs, int iInputLen,
                                           const double* vdInputMatrix, int iNumOutputs,
                                           int iForecastLen, double* vdOutputMatrix,
                                           double* vdVarianceMatrix, double* vdDateTime,
                                           char* sSeriesNames, int iModelBufferLen,
                                           unsigned char* usModelBuffer, int iModelParamLen,
                                           char* sModelParam) {
  orva::library_entered();
  return orva::link::forecast_call(
      orva::link::ForecastOperation::kUpdate,
      forecast_args(sSolver, iNumInputs, iInputLen, vdInputMatrix, iNumOutputs, iForecastLen,
                    vdOutputMatrix, vdVarianceMatrix, vdDateTime, sSeriesNames, iModelBufferLen,
                    usModelBuffer, iModelParamLen, sModelParam));
}

}  // extern "C"
