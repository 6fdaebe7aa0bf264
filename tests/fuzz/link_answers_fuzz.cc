// Fuzz target: OrvaLink's answer reader. The first byte of an input picks one of the 21
// operations, the rest is the server's answer (HTTP head and all), read by that operation's
// generated client-side deserialisation on a context set up as OrvaLink sets up its own, from a
// socket through its transfer steps.
#include <cstddef>
#include <cstdint>

#include "contract/endpoint.h"
#include "tests/fuzz/byte_stream.h"

namespace {

// Turns one fuzz input into one client-side read. The entry point splits off the first byte, binds
// the rest as the stream that the soap context reads from, and passes the byte here to pick a
// generated reader. The targets are locals dropped on return, since only the reading itself is
// exercised, and the entry point ignores the returned status. The context is built and torn down
// for each input, so its parse state does not reach the next one.
int read_answer(struct soap* ctx, unsigned operation) {
  bool flag = false;
  int count = 0;
  char* text = nullptr;
  Orva__CalcOutput record;
  // Any byte value gives an operation: 0 and 21 both give case 0, 255 gives 255 % 21 = 3, and
  // remainder 20 falls to the default.
  switch (operation % 21) {
    case 0:
      return soap_recv_Orva__Server_IsActive(ctx, &flag);
    case 1:
      return soap_recv_Orva__Server_Stop(ctx, &flag);
    case 2:
      return soap_recv_Orva__Server_Address(ctx, &text);
    case 3:
      return soap_recv_Orva__Solvers_Count(ctx, &count);
    case 4:
      return soap_recv_Orva__Solver_Name(ctx, &text);
    case 5:
      // Sets the members to their defaults first, so one that the answer lacks still holds a
      // defined value.
      soap_default_Orva__CalcOutput(ctx, &record);
      return soap_recv_Orva__Solver_CalculateForecasts(ctx, &record);
    case 6:
      soap_default_Orva__CalcOutput(ctx, &record);
      return soap_recv_Orva__Solver_UpdateForecasts(ctx, &record);
    case 7:
      return soap_recv_Orva__Solver_ModelReport(ctx, &text);
    case 8:
      return soap_recv_Orva__Solver_SettingsForm(ctx, &text);
    case 9:
      return soap_recv_Orva__Solver_MaxBufferLen(ctx, &count);
    case 10:
      return soap_recv_Orva__Solver_MaxParamLen(ctx, &count);
    case 11:
      return soap_recv_Orva__Solver_MaxReportLen(ctx, &count);
    case 12:
      return soap_recv_Orva__Solver_MaxSettingsLen(ctx, &count);
    case 13:
      return soap_recv_Orva__Solver_MinInputLen(ctx, &count);
    case 14:
      return soap_recv_Orva__Solver_MaxInputLen(ctx, &count);
    case 15:
      return soap_recv_Orva__Solver_MinForecastLen(ctx, &count);
    case 16:
      return soap_recv_Orva__Solver_MaxForecastLen(ctx, &count);
    case 17:
      return soap_recv_Orva__Solver_MinNumInputs(ctx, &count);
    case 18:
      return soap_recv_Orva__Solver_MaxNumInputs(ctx, &count);
    case 19:
      return soap_recv_Orva__Solver_MinNumOutputs(ctx, &count);
    default:
      return soap_recv_Orva__Solver_MaxNumOutputs(ctx, &count);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  orva::ServiceNamespaces ns;
  orva::bind_service_namespaces(&ns, orva::kDefaultEndpoint);
  struct soap ctx;
  orva::endpoint_setup(&ctx, &ns);
  if (orva_fuzz::attach(&ctx, data + 1, size - 1)) {
    read_answer(&ctx, data[0]);
    orva_fuzz::detach(&ctx);
  }
  soap_destroy(&ctx);
  soap_end(&ctx);
  soap_done(&ctx);
  return 0;
}
