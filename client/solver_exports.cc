// The solver functions other than the two forecast calls: each is one exchange with the server
// (NXMaxSolverName none), under the catch-all, and none of them starts a server.
//
// Results: the server's count, passed through unchanged (negative ones too); 0 when the exchange
// fails or a solver name that the function needs is null (then without an exchange). Text results
// follow copy_text_result below.
#include <string>

#include "client/exchange.h"
#include "client/guarded.h"
#include "client/limit_query.h"
#include "client/model_text.h"
#include "client/text_copy.h"
#include "client/wire_text.h"
#include "contract/orva_soap.h"
#include "platform/load_hook.h"
#include "solver/nx_solver.h"

namespace orva::link {
namespace {

// Every solver name fits in this many bytes with its terminator.
constexpr int kMaxSolverName = 260;

using SizeCall = int (*)(struct soap*, const char*, const char*, char*, int, int, int, int, int*);

// The generated calls take texts as char* but only read them.
char* sent(const std::string& text) { return const_cast<char*>(text.c_str()); }

int guarded_limit_query(LimitCall call, LimitReceive receive, const char* solver) {
  if (!solver) return 0;
  return guarded([&] { return limit_query(call, receive, solver); });
}

int size_query(SizeCall call, const char* solver, int inputs, int input_len, int outputs,
               int forecast_len) {
  if (!solver) return 0;
  return guarded([&] {
    WireText name(solver);
    Exchange exchange;
    int count = 0;
    const int status = call(exchange.context(), exchange.endpoint(), orva::link::kSoapAction,
                            name.get(), inputs, input_len, outputs, forecast_len, &count);
    return status == SOAP_OK ? count : 0;
  });
}

// A text that arrived is copied back (1). None after a failed exchange: the buffer stays as it
// was (0). None although the exchange succeeded: the buffer gets the empty text (0x80000000).
int copy_text_result(int status, const char* text, char* buffer, int capacity) {
  if (text) {
    copy_text_back(server_text(text).c_str(), buffer, capacity);
    return 1;
  }
  if (status != SOAP_OK) return 0;
  buffer[0] = '\0';
  return kExceptionResult;
}

// What the solver library returns for a solver index outside its count.
constexpr int kUnknownSolverResult = -1;

// The server answers an index outside its count with the empty name, as it does a solver that is
// really called "": only the count tells the two apart. True when `index` lies outside the count
// that the server reports; false when it lies inside or the count cannot be had.
bool outside_the_count(int index) {
  if (index < 0) return true;
  Exchange exchange;
  int count = 0;
  const int status = soap_call_Orva__Solvers_Count(exchange.context(), exchange.endpoint(),
                                                   orva::link::kSoapAction, 0, &count);
  return status == SOAP_OK && index >= count;
}

// A buffer that cannot hold even the empty text gets nothing, without an exchange.
bool usable(const char* buffer, int capacity) { return buffer && capacity >= 1; }

}  // namespace
}  // namespace orva::link

using orva::link::Exchange;
using orva::link::guarded;
using orva::link::sent;
using orva::link::WireText;

extern "C" {

NX_API int NX_CALL NXNumSolvers(void) {
  orva::library_entered();
  return guarded([] {
    Exchange exchange;
    int count = 0;
    const int status = soap_call_Orva__Solvers_Count(exchange.context(), exchange.endpoint(),
                                                     orva::link::kSoapAction, 0, &count);
    return status == SOAP_OK ? count : 0;
  });
}

NX_API int NX_CALL NXMaxSolverName(void) {
  orva::library_entered();
  return orva::link::kMaxSolverName;
}

NX_API int NX_CALL NXGetSolverName(int iSolverIndex, char* pNameBuffer, int iNameLen) {
  orva::library_entered();
  if (!orva::link::usable(pNameBuffer, iNameLen)) return 0;
  return guarded([&] {
    int status = SOAP_OK;
    bool empty = false;
    {
      Exchange exchange;
      char* name = nullptr;
      status = soap_call_Orva__Solver_Name(exchange.context(), exchange.endpoint(),
                                           orva::link::kSoapAction, iSolverIndex, &name);
      empty = status == SOAP_OK && name && !*name;
      if (!empty) return orva::link::copy_text_result(status, name, pNameBuffer, iNameLen);
    }
    // As the solver library: an index outside the count is -1, with the buffer untouched, so that
    // a loop that asks until the result is not 1 ends.
    if (orva::link::outside_the_count(iSolverIndex)) return orva::link::kUnknownSolverResult;
    return orva::link::copy_text_result(status, "", pNameBuffer, iNameLen);
  });
}

NX_API int NX_CALL NXSolverMaxForecastLen(const char* sSolver) {
  orva::library_entered();
  return orva::link::guarded_limit_query(soap_call_Orva__Solver_MaxForecastLen,
                                         soap_recv_Orva__Solver_MaxForecastLen, sSolver);
}
NX_API int NX_CALL NXSolverMinForecastLen(const char* sSolver) {
  orva::library_entered();
  return orva::link::guarded_limit_query(soap_call_Orva__Solver_MinForecastLen,
                                         soap_recv_Orva__Solver_MinForecastLen, sSolver);
}
NX_API int NX_CALL NXSolverMinInputLen(const char* sSolver) {
  orva::library_entered();
  return orva::link::guarded_limit_query(soap_call_Orva__Solver_MinInputLen,
                                         soap_recv_Orva__Solver_MinInputLen, sSolver);
}
NX_API int NX_CALL NXSolverMaxInputLen(const char* sSolver) {
  orva::library_entered();
  return orva::link::guarded_limit_query(soap_call_Orva__Solver_MaxInputLen,
                                         soap_recv_Orva__Solver_MaxInputLen, sSolver);
}
NX_API int NX_CALL NXSolverMinNumInputs(const char* sSolver) {
  orva::library_entered();
  return orva::link::guarded_limit_query(soap_call_Orva__Solver_MinNumInputs,
                                         soap_recv_Orva__Solver_MinNumInputs, sSolver);
}
NX_API int NX_CALL NXSolverMaxNumInputs(const char* sSolver) {
  orva::library_entered();
  return orva::link::guarded_limit_query(soap_call_Orva__Solver_MaxNumInputs,
                                         soap_recv_Orva__Solver_MaxNumInputs, sSolver);
}
NX_API int NX_CALL NXSolverMinNumOutputs(const char* sSolver) {
  orva::library_entered();
  return orva::link::guarded_limit_query(soap_call_Orva__Solver_MinNumOutputs,
                                         soap_recv_Orva__Solver_MinNumOutputs, sSolver);
}
NX_API int NX_CALL NXSolverMaxNumOutputs(const char* sSolver) {
  orva::library_entered();
  return orva::link::guarded_limit_query(soap_call_Orva__Solver_MaxNumOutputs,
                                         soap_recv_Orva__Solver_MaxNumOutputs, sSolver);
}

NX_API int NX_CALL NXSolverMaxBufferLen(const char* sSolver, int iNumInputs, int iInputLen,
                                        int iNumOutputs, int iForecastLen) {
  orva::library_entered();
  return orva::link::size_query(soap_call_Orva__Solver_MaxBufferLen, sSolver, iNumInputs, iInputLen,
                                iNumOutputs, iForecastLen);
}
NX_API int NX_CALL NXSolverMaxParamLen(const char* sSolver, int iNumInputs, int iInputLen,
                                       int iNumOutputs, int iForecastLen) {
  orva::library_entered();
  return orva::link::size_query(soap_call_Orva__Solver_MaxParamLen, sSolver, iNumInputs, iInputLen,
                                iNumOutputs, iForecastLen);
}
NX_API int NX_CALL NXSolverMaxReportLen(const char* sSolver, int iNumInputs, int iInputLen,
                                        int iNumOutputs, int iForecastLen) {
  orva::library_entered();
  return orva::link::size_query(soap_call_Orva__Solver_MaxReportLen, sSolver, iNumInputs, iInputLen,
                                iNumOutputs, iForecastLen);
}
NX_API int NX_CALL NXSolverMaxSettingsLen(const char* sSolver, int iNumInputs, int iInputLen,
                                          int iNumOutputs, int iForecastLen) {
  orva::library_entered();
  return orva::link::size_query(soap_call_Orva__Solver_MaxSettingsLen, sSolver, iNumInputs,
                                iInputLen, iNumOutputs, iForecastLen);
}

// The model length and the resource path length are not sent; a null solver name travels as an
// absent text.
NX_API int NX_CALL NXSolverModelReport(const char* sSolver, int iReportLen, char* pReportBuffer,
                                       int iModelBufferLen, const unsigned char* pModelBuffer,
                                       int /*iModelParamLen*/, const char* pModelParameters,
                                       int /*iResPathLen*/, const char* pResPath) {
  orva::library_entered();
  if (!orva::link::usable(pReportBuffer, iReportLen)) return 0;
  return guarded([&] {
    const std::string model = orva::link::model_text(pModelBuffer, iModelBufferLen);
    WireText solver(sSolver), parameters(pModelParameters), path(pResPath);
    Exchange exchange;
    char* report = nullptr;
    const int status = soap_call_Orva__Solver_ModelReport(
        exchange.context(), exchange.endpoint(), orva::link::kSoapAction, solver.get(), sent(model),
        parameters.get(), path.get(), &report);
    return orva::link::copy_text_result(status, report, pReportBuffer, iReportLen);
  });
}

NX_API int NX_CALL NXSolverSettingsForm(const char* sSolver, int iFormLen, char* pFormBuffer,
                                        int iModelBufferLen, const unsigned char* pModelBuffer,
                                        int /*iModelParamLen*/, const char* pModelParameters,
                                        int /*iResPathLen*/, const char* pResPath,
                                        const char* pServerName) {
  orva::library_entered();
  if (!orva::link::usable(pFormBuffer, iFormLen)) return 0;
  return guarded([&] {
    const std::string model = orva::link::model_text(pModelBuffer, iModelBufferLen);
    WireText solver(sSolver), parameters(pModelParameters), path(pResPath), server(pServerName);
    Exchange exchange;
    char* form = nullptr;
    const int status = soap_call_Orva__Solver_SettingsForm(
        exchange.context(), exchange.endpoint(), orva::link::kSoapAction, solver.get(), sent(model),
        parameters.get(), path.get(), server.get(), &form);
    return orva::link::copy_text_result(status, form, pFormBuffer, iFormLen);
  });
}

}  // extern "C"
