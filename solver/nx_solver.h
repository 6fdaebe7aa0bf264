// The solver-library interface: every NX function, as the solver library exports it.
//
// The server links the library that implements these (liborvacore); the client library exports
// the same names with the same parameters, so a program written against this header works with
// either. Conventions that hold for every function:
//   - ints are 32-bit signed, texts are zero-terminated 8-bit;
//   - a solver is named by the text NXGetSolverName delivers;
//   - matrices are flat arrays of doubles, series-major (series s of length n at s*n .. s*n+n-1);
//   - 1 means success, any other value failure; limit queries return the limit;
//   - every buffer belongs to the caller and is written only within the size the caller states.
#ifndef ORVA_SOLVER_NX_SOLVER_H
#define ORVA_SOLVER_NX_SOLVER_H

#include "solver/nx_api.h"

#ifdef __cplusplus
extern "C" {
#endif

// Opens the solver folder (relative paths: relative to the library's own folder).
NX_API int NX_CALL NXOpenSolverPath(const char* sSolverPath);
// Closes the solver folder; the server passes null.
NX_API int NX_CALL NXCloseSolverPath(const char* sSolverPath);

NX_API int NX_CALL NXNumSolvers(void);
// Bytes that hold any solver name and its terminator.
NX_API int NX_CALL NXMaxSolverName(void);
// 1: the name of solver iSolverIndex is in pNameBuffer, terminated, within iNameLen bytes.
NX_API int NX_CALL NXGetSolverName(int iSolverIndex, char* pNameBuffer, int iNameLen);

// Above 0: predictor (the longest forecast); 0: filter; below 0: target solver.
NX_API int NX_CALL NXSolverMaxForecastLen(const char* sSolver);
NX_API int NX_CALL NXSolverMinForecastLen(const char* sSolver);
NX_API int NX_CALL NXSolverMinInputLen(const char* sSolver);
NX_API int NX_CALL NXSolverMaxInputLen(const char* sSolver);
NX_API int NX_CALL NXSolverMinNumInputs(const char* sSolver);
NX_API int NX_CALL NXSolverMaxNumInputs(const char* sSolver);
NX_API int NX_CALL NXSolverMinNumOutputs(const char* sSolver);
NX_API int NX_CALL NXSolverMaxNumOutputs(const char* sSolver);

// Bytes needed for the model buffer, the model parameter text, the report and the settings form
// of a planned calculation.
NX_API int NX_CALL NXSolverMaxBufferLen(const char* sSolver, int iNumInputs, int iInputLen,
                                        int iNumOutputs, int iForecastLen);
NX_API int NX_CALL NXSolverMaxParamLen(const char* sSolver, int iNumInputs, int iInputLen,
                                       int iNumOutputs, int iForecastLen);
NX_API int NX_CALL NXSolverMaxReportLen(const char* sSolver, int iNumInputs, int iInputLen,
                                        int iNumOutputs, int iForecastLen);
NX_API int NX_CALL NXSolverMaxSettingsLen(const char* sSolver, int iNumInputs, int iInputLen,
                                          int iNumOutputs, int iForecastLen);

// Fits the solver to the inputs and forecasts iForecastLen steps.
//   vdInputMatrix:    iNumInputs x iInputLen values.
//   vdOutputMatrix,
//   vdVarianceMatrix: iNumOutputs x (iInputLen + iForecastLen) values each; in: known values,
//                     +infinity where missing; out: all values.
//   vdDateTime:       iInputLen + iForecastLen time stamps (+infinity for the forecast steps), or
//                     null.
//   sSeriesNames:     text or null; may be rewritten in place (never made longer).
//   usModelBuffer:    iModelBufferLen bytes of model state.
//   sModelParam:      capacity iModelParamLen; read, and rewritten with the fitted parameters.
NX_API int NX_CALL NXSolverCalculateForecasts(const char* sSolver, int iNumInputs, int iInputLen,
                                              const double* vdInputMatrix, int iNumOutputs,
                                              int iForecastLen, double* vdOutputMatrix,
                                              double* vdVarianceMatrix, double* vdDateTime,
                                              char* sSeriesNames, int iModelBufferLen,
                                              unsigned char* usModelBuffer, int iModelParamLen,
                                              char* sModelParam);
// As NXSolverCalculateForecasts, but forecasts with the parameters given in sModelParam instead
// of fitting them; fails without usable parameters.
NX_API int NX_CALL NXSolverUpdateForecasts(const char* sSolver, int iNumInputs, int iInputLen,
                                           const double* vdInputMatrix, int iNumOutputs,
                                           int iForecastLen, double* vdOutputMatrix,
                                           double* vdVarianceMatrix, double* vdDateTime,
                                           char* sSeriesNames, int iModelBufferLen,
                                           unsigned char* usModelBuffer, int iModelParamLen,
                                           char* sModelParam);

// A readable report of a model (method, parameters, fit statistics) into pReportBuffer, at most
// iReportLen bytes with the terminator.
NX_API int NX_CALL NXSolverModelReport(const char* sSolver, int iReportLen, char* pReportBuffer,
                                       int iModelBufferLen, const unsigned char* pModelBuffer,
                                       int iModelParamLen, const char* pModelParameters,
                                       int iResPathLen, const char* pResPath);
// A text describing the solver's settings and their ranges into pFormBuffer, at most iFormLen
// bytes with the terminator.
NX_API int NX_CALL NXSolverSettingsForm(const char* sSolver, int iFormLen, char* pFormBuffer,
                                        int iModelBufferLen, const unsigned char* pModelBuffer,
                                        int iModelParamLen, const char* pModelParameters,
                                        int iResPathLen, const char* pResPath,
                                        const char* pServerName);

#ifdef __cplusplus
}
#endif

#endif  // ORVA_SOLVER_NX_SOLVER_H
