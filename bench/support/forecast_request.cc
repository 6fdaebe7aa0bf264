/*
 * Makes repeatable price walks and records forecast calls made through the generated SOAP client.
 * The vector overload hands its data as a single series to the general one, which fills the
 * request inside the callback that capture_exchange runs.
 */
#include "support/forecast_request.h"

#include <cmath>
#include <limits>
#include <random>

#include "contract/orva_soap.h"

namespace orva_bench {
namespace {

constexpr double kFill = std::numeric_limits<double>::infinity();

void fill(DoubleArray* a, const double* from, int n) {
  a->resize(n);
  // A null `from` marks an array without caller data, and each of its elements becomes kFill.
  for (int i = 0; i < n; ++i) a->__ptr[i] = from ? from[i] : kFill;
}

}  // namespace

std::vector<double> price_series(int n, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> step(0.0, 0.01);
  std::vector<double> out(static_cast<size_t>(n > 0 ? n : 0));
  double price = 100;
  for (double& v : out) {
    // The step is a log return, so the price stays above zero: a step of 0.01 takes 100 to about
    // 101.005.
    price *= std::exp(step(random));
    v = price;
  }
  return out;
}

WireBytes capture_forecast_exchange(const std::string& solver, const std::vector<double>& inputs,
                                    int forecast_len) {
  return capture_forecast_exchange(solver, 1, static_cast<int>(inputs.size()), inputs.data(),
                                   forecast_len, std::string());
}

WireBytes capture_forecast_exchange(const std::string& solver, int num_inputs, int input_len,
                                    const double* inputs, int forecast_len,
                                    const std::string& names) {
  return capture_exchange([&](struct soap* ctx, const char* endpoint) {
    const int n = input_len;
    Orva__CalcInput input;
    soap_default_Orva__CalcInput(ctx, &input);
    input.iNumInputs = num_inputs;
    input.iInputLen = n;
    input.iNumOutputs = 1;
    input.iForecastLen = forecast_len;
    fill(&input.vdInputMatrix, inputs, num_inputs * n);
    fill(&input.vdDateTime, nullptr, n);
    char empty[] = "";
    input.usModelBuffer = empty;
    // One output spans the input and the forecast: 100 inputs and 5 forecast values need 105
    // elements.
    fill(&input.vdOutputMatrix, nullptr, n + forecast_len);
    fill(&input.vdVarianceMatrix, nullptr, n + forecast_len);
    // This copy gives the request a writable buffer, and it is declared outside the condition so
    // that it lives through the call.
    std::string names_text = names;
    if (!names.empty()) input.sSeriesNames = &names_text[0];
    Orva__CalcOutput output;
    soap_default_Orva__CalcOutput(ctx, &output);
    const int status = soap_call_Orva__Solver_CalculateForecasts(
        ctx, endpoint, nullptr, const_cast<char*>(solver.c_str()), input, &output);
    if (status != SOAP_OK) return status;
    // A successful call that brings no output values is recorded as -1, so status 0 also means
    // that a forecast came back.
    return output.vdOutputMatrix.__size > 0 ? 0 : -1;
  });
}

}  // namespace orva_bench
