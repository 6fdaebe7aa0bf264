// The service through a C++ client that the SOAP toolkit generated (wsdl2h, then soapcpp2) from
// the WSDL the server serves: every operation called, printed as exchange_plan.py describes.
// Built by toolkit_client.sh at test time, against the generated files in its working folder.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Orva.nsmap"
#include "soapH.h"

namespace {

// Both the endpoint that each call is sent to and, in the settings form call, a value passed to
// the service as an argument.
const char* const kAddress = "http://localhost:18041";
// The limits, sizes and forecasts are asked for by these names, whatever names the service lists,
// so a solver the service does not know ends the run at its first failing call.
const char* const kSolvers[] = {"Exponential Smoothing", "Holt Linear Trend"};
constexpr int kLength = 40;
constexpr int kHorizon = 5;

// Gives the shortest text that reads back as the same double: 100 becomes "100.0", 100.5 stays as
// it is, and a value in exponent form is left alone because it contains an "e". Infinities are
// handled first, since to_chars would write "inf" and the suffix would make it "inf.0".
std::string number(double x) {
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, x).ptr;
  std::string t(text, end);
  // As Python prints a whole number: with ".0".
  if (t.find_first_of(".e") == std::string::npos) t += ".0";
  return t;
}

// The result may point into the argument, so it is valid only while that string lives and is
// unchanged.
const char* text(const std::string& t) { return t.empty() ? "(none)" : t.c_str(); }

// Does not return, so callers may use their results without a further check. The generated calls
// return 0 for success, which is why any nonzero status leads here.
void fail(struct soap* soap, const char* what) {
  std::fprintf(stderr, "%s: ", what);
  soap_print_fault(soap, stderr);
  std::exit(1);
}

// Copies the values into memory owned by the context, so a temporary vector may be passed. The
// array lives until main calls soap_destroy and soap_end; callers must not free it.
ArrayOfdouble* array(struct soap* soap, const std::vector<double>& values) {
  ArrayOfdouble* a = soap_new_ArrayOfdouble(soap);
  a->__size = static_cast<int>(values.size());
  a->__ptritem = static_cast<double*>(soap_malloc(soap, values.size() * sizeof(double)));
  for (std::size_t i = 0; i < values.size(); ++i) a->__ptritem[i] = values[i];
  return a;
}

// A null or empty array still prints its line, with no numbers after the label.
void print_items(const char* operation, const char* solver, const char* what,
                 const ArrayOfdouble* a) {
  std::printf("%s %s %s", operation, solver, what);
  for (int i = 0; a && i < a->__size; ++i) std::printf(" %s", number(a->__ptritem[i]).c_str());
  std::printf("\n");
}

// The two forecast operations differ only in their response type and generated function, hence the
// template. param is both input and output: its text is sent as the model parameters and then
// replaced by what the service returns.
template <typename Answer, typename Call>
void forecast(struct soap* soap, const char* operation, const char* solver, std::string* param,
              Call call) {
  std::vector<double> series(kLength);
  // A rising line with a wave on it, the same on every run: 100 at i = 0, about 104.02 at i = 3.
  for (int i = 0; i < kLength; ++i) series[i] = 100.0 + 0.5 * i + 3.0 * std::sin(i / 3.0);
  const double inf = HUGE_VAL;
  ns1__CalcInput* input = soap_new_ns1__CalcInput(soap);
  input->iNumInputs = 1;
  input->iInputLen = kLength;
  input->iNumOutputs = 1;
  input->iForecastLen = kHorizon;
  input->sSeriesNames = soap_new_std__string(soap);
  *input->sSeriesNames = "Close";
  input->sModelParam = soap_new_std__string(soap);
  *input->sModelParam = *param;
  input->usModelBuffer = soap_new_std__string(soap);
  // Four arrays of their own: none shares storage with another.
  input->vdInputMatrix = array(soap, series);
  // One slot for each input value and each forecast step, 40 + 5 = 45; the dates below cover the
  // 40 inputs only.
  input->vdOutputMatrix = array(soap, std::vector<double>(kLength + kHorizon, inf));
  input->vdVarianceMatrix = array(soap, std::vector<double>(kLength + kHorizon, inf));
  input->vdDateTime = array(soap, std::vector<double>(kLength, inf));
  Answer answer;
  if (call(soap, kAddress, "", solver, input, answer)) fail(soap, operation);
  *param = answer.sModelParam;
  print_items(operation, solver, "outputs", answer.vdOutputMatrix);
  print_items(operation, solver, "variances", answer.vdVarianceMatrix);
  std::printf("%s %s param %s\n", operation, solver, param->c_str());
}

}  // namespace

int main() {
  struct soap* soap = soap_new();
  bool active = false;
  if (soap_call_ns1__Server_IsActive(soap, kAddress, "", 0, active)) fail(soap, "IsActive");
  std::printf("active %s\n", active ? "true" : "false");
  std::string address;
  if (soap_call_ns1__Server_Address(soap, kAddress, "", 0, address)) fail(soap, "Address");
  std::printf("address %s\n", address.c_str());
  int count = 0;
  if (soap_call_ns1__Solvers_Count(soap, kAddress, "", 0, count)) fail(soap, "Count");
  std::printf("count %d\n", count);
  for (int i = 0; i < count; ++i) {
    std::string name;
    if (soap_call_ns1__Solver_Name(soap, kAddress, "", i, name)) fail(soap, "Name");
    std::printf("name %d %s\n", i, name.c_str());
  }
  using Limit = int (*)(struct soap*, const char*, const char*, const std::string&, int&);
  // The order here is the order of the numbers on the printed limits line.
  const Limit limits[] = {
      soap_call_ns1__Solver_MinInputLen,    soap_call_ns1__Solver_MaxInputLen,
      soap_call_ns1__Solver_MinForecastLen, soap_call_ns1__Solver_MaxForecastLen,
      soap_call_ns1__Solver_MinNumInputs,   soap_call_ns1__Solver_MaxNumInputs,
      soap_call_ns1__Solver_MinNumOutputs,  soap_call_ns1__Solver_MaxNumOutputs};
  using Size =
      int (*)(struct soap*, const char*, const char*, const std::string&, int, int, int, int, int&);
  const Size sizes[] = {soap_call_ns1__Solver_MaxBufferLen, soap_call_ns1__Solver_MaxParamLen,
                        soap_call_ns1__Solver_MaxReportLen, soap_call_ns1__Solver_MaxSettingsLen};
  for (const char* solver : kSolvers) {
    std::printf("limits %s", solver);
    for (Limit limit : limits) {
      int value = 0;
      if (limit(soap, kAddress, "", solver, value)) fail(soap, "limit");
      std::printf(" %d", value);
    }
    std::printf("\nsizes %s", solver);
    for (Size size : sizes) {
      int value = 0;
      if (size(soap, kAddress, "", solver, 1, kLength, 1, kHorizon, value)) fail(soap, "size");
      std::printf(" %d", value);
    }
    std::printf("\n");
    // Starts afresh for each solver, then carries the parameters from the calculation to the
    // update and on to the report and the form, so these calls must keep their order.
    std::string param;
    forecast<ns1__Solver_CalculateForecastsResponse>(soap, "CalculateForecasts", solver, &param,
                                                     soap_call_ns1__Solver_CalculateForecasts);
    forecast<ns1__Solver_UpdateForecastsResponse>(soap, "UpdateForecasts", solver, &param,
                                                  soap_call_ns1__Solver_UpdateForecasts);
    std::string report, form;
    if (soap_call_ns1__Solver_ModelReport(soap, kAddress, "", solver, "", param, "", report))
      fail(soap, "ModelReport");
    std::printf("report %s %s\n", solver, text(report));
    if (soap_call_ns1__Solver_SettingsForm(soap, kAddress, "", solver, "", param, "", kAddress,
                                           form))
      fail(soap, "SettingsForm");
    std::printf("settings %s %s\n", solver, text(form));
  }
  // Comes after every other call because it ends the server.
  bool stopped = false;
  if (soap_call_ns1__Server_Stop(soap, kAddress, "", 0, stopped)) fail(soap, "Stop");
  std::printf("stop %s\n", stopped ? "true" : "false");
  // Objects go first, then the memory from soap_malloc, and last the context that tracks both.
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
  return 0;
}
