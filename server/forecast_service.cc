#include "server/forecast_service.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "contract/endpoint.h"
#include "contract/forecast_sizes.h"
#include "solver/nx_solver.h"

namespace orva {
namespace {

constexpr std::int64_t kParamSlack = 1000;
// The most input positions that a request may leave out (the fill value stands in for them).
constexpr std::int64_t kMostUnsentInputs = 64 * 1024;

std::int64_t count_of(const DoubleArray& a) { return a.__ptr && a.__size > 0 ? a.__size : 0; }

// Copies the first min(n, count) values of `from` to the start of `to`, never more than `to` holds.
void copy_prefix(const DoubleArray& from, std::int64_t n, std::vector<double>* to) {
  const std::int64_t k = std::min({n, count_of(from), static_cast<std::int64_t>(to->size())});
  if (k > 0) std::copy(from.__ptr, from.__ptr + k, to->begin());
}

bool fill_array(DoubleArray* a, const std::vector<double>& values) {
  a->resize(static_cast<int>(values.size()));
  if (a->__size != static_cast<int>(values.size())) return false;
  if (!values.empty()) std::memcpy(a->__ptr, values.data(), values.size() * sizeof(double));
  return true;
}

// Whether the request stays within the solver's own limits: its counts of input and output
// series, its input length and, for a solver that forecasts, its forecast length. The library
// refuses anything beyond them, so nothing is sized for such a request.
bool within_solver_limits(const char* sSolver, const Orva__CalcInput& input, int max_forecast) {
  return input.iNumInputs <= NXSolverMaxNumInputs(sSolver) &&
         input.iNumOutputs <= NXSolverMaxNumOutputs(sSolver) &&
         input.iInputLen <= NXSolverMaxInputLen(sSolver) &&
         (max_forecast < 0 || input.iForecastLen <= max_forecast);
}

void serve(struct soap* soap, bool update, const char* sSolver, const Orva__CalcInput& input,
           Orva__CalcOutput* result) {
  const ForecastSizes n =
      forecast_sizes(input.iNumInputs, input.iInputLen, input.iNumOutputs, input.iForecastLen);
  const int max_forecast = NXSolverMaxForecastLen(sSolver);
  const bool target = max_forecast < 0;
  if (!within_solver_limits(sSolver, input, max_forecast)) return;
  // Every buffer is sized from the input length, which a request that does not carry its input
  // values could set to anything for a few bytes: input positions that the request leaves to the
  // fill value are few, or the request is not served.
  if (n.inputs - count_of(input.vdInputMatrix) > kMostUnsentInputs) return;
  const std::int64_t model_len = NXSolverMaxBufferLen(sSolver, input.iNumInputs, input.iInputLen,
                                                      input.iNumOutputs, input.iForecastLen);
  const std::int64_t param_len = NXSolverMaxParamLen(sSolver, input.iNumInputs, input.iInputLen,
                                                     input.iNumOutputs, input.iForecastLen);
  const bool with_dates = count_of(input.vdDateTime) > 0;
  const std::size_t names_len = input.sSeriesNames ? std::strlen(input.sSeriesNames) + 1 : 0;

  // Refuse, before allocating anything, a request that the buffers cannot hold. A span that is not
  // positive (a forecast length of -iInputLen or less) leaves nothing to calculate.
  if (n.inputs < 0 || n.outputs < 0 || n.span <= 0 || n.input_len < 0 || model_len < 0 ||
      param_len < 0)
    return;
  const std::int64_t limit = static_cast<std::int64_t>(kMaxRequestBytes);
  const std::int64_t max_doubles = limit / 8;
  // Each term bounded first, so that their sum cannot overflow.
  if (n.inputs > max_doubles || n.outputs > max_doubles || n.span > max_doubles) return;
  const std::int64_t doubles = n.inputs + 2 * n.outputs + (with_dates ? n.span : 0);
  if (doubles > max_doubles || model_len > limit || param_len > limit) return;
  const std::int64_t bytes = doubles * 8 + model_len + 1 + param_len + kParamSlack + 1 +
                             static_cast<std::int64_t>(names_len);
  if (bytes > limit) return;

  // Every position the request does not supply holds the fill value.
  std::vector<double> inputs(static_cast<std::size_t>(n.inputs), kFillValue);
  copy_prefix(input.vdInputMatrix, n.inputs, &inputs);

  std::vector<double> dates;
  if (with_dates) {
    dates.assign(static_cast<std::size_t>(n.span), kFillValue);
    copy_prefix(input.vdDateTime, n.input_len, &dates);
  }

  std::vector<char> names;
  if (input.sSeriesNames) names.assign(input.sSeriesNames, input.sSeriesNames + names_len);

  // Known outputs and variances reach the library only for a target solver.
  std::vector<double> outputs(static_cast<std::size_t>(n.outputs), kFillValue);
  std::vector<double> variances(static_cast<std::size_t>(n.outputs), kFillValue);
  if (target) {
    copy_prefix(input.vdOutputMatrix, std::min(n.input_len, n.outputs), &outputs);
    copy_prefix(input.vdVarianceMatrix, std::min(n.input_len, n.outputs), &variances);
  }

  std::vector<unsigned char> model(static_cast<std::size_t>(model_len + 1), 0);
  const std::int64_t param_capacity = param_len + kParamSlack;
  std::vector<char> params(static_cast<std::size_t>(param_capacity + 1), 0);
  if (input.sModelParam) {
    const std::size_t k = std::min<std::size_t>(std::strlen(input.sModelParam),
                                                static_cast<std::size_t>(param_capacity));
    std::memcpy(params.data(), input.sModelParam, k);
  }

  auto* call = update ? NXSolverUpdateForecasts : NXSolverCalculateForecasts;
  const int status = call(sSolver, input.iNumInputs, input.iInputLen, inputs.data(),
                          input.iNumOutputs, input.iForecastLen, outputs.data(), variances.data(),
                          with_dates ? dates.data() : nullptr,
                          input.sSeriesNames ? names.data() : nullptr, static_cast<int>(model_len),
                          model.data(), static_cast<int>(param_capacity), params.data());
  if (status != 1) return;

  if (!fill_array(&result->vdOutputMatrix, outputs) ||
      !fill_array(&result->vdVarianceMatrix, variances))
    return;
  if (with_dates && !fill_array(&result->vdDateTime, dates)) return;
  if (input.sSeriesNames) {
    names.back() = '\0';  // the library may rewrite the text, never lengthen it
    result->sSeriesNames = soap_strdup(soap, names.data());
  }
  params.back() = '\0';
  result->sModelParam = soap_strdup(soap, params.data());
}

}  // namespace

void forecast_service(struct soap* soap, bool update, const char* sSolver,
                      const Orva__CalcInput& input, Orva__CalcOutput* result) {
  try {
    serve(soap, update, sSolver, input, result);
  } catch (...) {
    // An allocation failure or an exception out of the solver library: the answer is the record
    // as far as it was filled, which before the library's success means empty.
  }
}

}  // namespace orva
