// The service functions: one per operation, called by the generated dispatch on the main thread.
// Every one reports success to the toolkit; what it cannot do shows as an absent result or an
// empty record, never as a fault. Results are allocated from the serving context.
#include <cstring>

#include "contract/orva_soap.h"
#include "server/forecast_service.h"
#include "server/known_answers.h"
#include "server/server_state.h"
#include "solver/nx_solver.h"

using orva::endpoint_address;

// Does not look at g_running; being served at all is the answer, so the result is a constant true.
int Orva__Server_IsActive(struct soap* soap, int /*iDummy*/, bool* bResult) {
  orva::answer_by_heart(soap);
  *bResult = true;
  return SOAP_OK;
}

int Orva__Server_Stop(struct soap*, int /*iDummy*/, bool* bResult) {
  // Only clears the flag: the serve loop reads it at the top of its next pass, so this call
  // returns normally and is answered first.
  orva::g_running = false;
  *bResult = true;
  return SOAP_OK;
}

// Copies the text into the context's memory, because the source is one read-only buffer shared by
// all callers while psName takes a writable pointer.
int Orva__Server_Address(struct soap* soap, int /*iDummy*/, char** psName) {
  *psName = soap_strdup(soap, endpoint_address());
  return SOAP_OK;
}

int Orva__Solvers_Count(struct soap*, int /*iDummy*/, int* iCount) {
  *iCount = NXNumSolvers();
  return SOAP_OK;
}

// Neither the index nor the library's status is checked here: if the library writes nothing, the
// zeroed buffer makes the answer an empty text, still with SOAP_OK.
int Orva__Solver_Name(struct soap* soap, int iSolverIndex, char** sSolver) {
  const int size = NXMaxSolverName();
  // At least one byte is asked for, so that a size of 0 or less still leaves room for the
  // terminator written below.
  char* name = static_cast<char*>(soap_malloc(soap, size > 0 ? static_cast<size_t>(size) : 1));
  if (!name) {
    *sSolver = soap_strdup(soap, "");
    return SOAP_OK;
  }
  if (size > 0) {
    std::memset(name, 0, static_cast<size_t>(size));
    NXGetSolverName(iSolverIndex, name, size);
    name[size - 1] = '\0';  // whatever the library wrote, the answer is a terminated text
  } else {
    name[0] = '\0';
  }
  *sSolver = name;
  return SOAP_OK;
}

// Shares forecast_service with the update operation; the boolean is the only argument that tells
// the two apart there.
int Orva__Solver_CalculateForecasts(struct soap* soap, char* sSolver, Orva__CalcInput Input,
                                    Orva__CalcOutput* result) {
  orva::forecast_service(soap, false, sSolver, Input, result);
  return SOAP_OK;
}

int Orva__Solver_UpdateForecasts(struct soap* soap, char* sSolver, Orva__CalcInput Input,
                                 Orva__CalcOutput* result) {
  orva::forecast_service(soap, true, sSolver, Input, result);
  return SOAP_OK;
}

// The server does not produce reports or settings forms: both answer without a text.
int Orva__Solver_ModelReport(struct soap*, char*, char*, char*, char*, char**) { return SOAP_OK; }

int Orva__Solver_SettingsForm(struct soap*, char*, char*, char*, char*, char*, char**) {
  return SOAP_OK;
}

// Passes the library's number on as it stands, also when it is zero or negative; the three length
// queries below do the same.
int Orva__Solver_MaxBufferLen(struct soap*, char* sSolver, int iNumInputs, int iInputLen,
                              int iNumOutputs, int iForecastLen, int* iCount) {
  *iCount = NXSolverMaxBufferLen(sSolver, iNumInputs, iInputLen, iNumOutputs, iForecastLen);
  return SOAP_OK;
}

int Orva__Solver_MaxParamLen(struct soap*, char* sSolver, int iNumInputs, int iInputLen,
                             int iNumOutputs, int iForecastLen, int* iCount) {
  *iCount = NXSolverMaxParamLen(sSolver, iNumInputs, iInputLen, iNumOutputs, iForecastLen);
  return SOAP_OK;
}

int Orva__Solver_MaxReportLen(struct soap*, char* sSolver, int iNumInputs, int iInputLen,
                              int iNumOutputs, int iForecastLen, int* iCount) {
  *iCount = NXSolverMaxReportLen(sSolver, iNumInputs, iInputLen, iNumOutputs, iForecastLen);
  return SOAP_OK;
}

int Orva__Solver_MaxSettingsLen(struct soap*, char* sSolver, int iNumInputs, int iInputLen,
                                int iNumOutputs, int iForecastLen, int* iCount) {
  *iCount = NXSolverMaxSettingsLen(sSolver, iNumInputs, iInputLen, iNumOutputs, iForecastLen);
  return SOAP_OK;
}

// Stamps out one query per limit: ORVA_LIMIT_SERVICE(MinInputLen, NXSolverMinInputLen) defines
// Orva__Solver_MinInputLen, which stores the library's answer for sSolver in iCount.
#define ORVA_LIMIT_SERVICE(operation, function)                            \
  int Orva__Solver_##operation(struct soap*, char* sSolver, int* iCount) { \
    *iCount = function(sSolver);                                           \
    return SOAP_OK;                                                        \
  }

// No answer may be clamped: the sign of MaxForecastLen carries the solver kind, so 0 means a
// filter and -1 a target solver.
ORVA_LIMIT_SERVICE(MinInputLen, NXSolverMinInputLen)
ORVA_LIMIT_SERVICE(MaxInputLen, NXSolverMaxInputLen)
ORVA_LIMIT_SERVICE(MinForecastLen, NXSolverMinForecastLen)
ORVA_LIMIT_SERVICE(MaxForecastLen, NXSolverMaxForecastLen)
ORVA_LIMIT_SERVICE(MinNumInputs, NXSolverMinNumInputs)
ORVA_LIMIT_SERVICE(MaxNumInputs, NXSolverMaxNumInputs)
ORVA_LIMIT_SERVICE(MinNumOutputs, NXSolverMinNumOutputs)
ORVA_LIMIT_SERVICE(MaxNumOutputs, NXSolverMaxNumOutputs)

#undef ORVA_LIMIT_SERVICE
