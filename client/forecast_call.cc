#include "client/forecast_call.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "client/call_crew.h"
#include "client/exchange.h"
#include "client/guarded.h"
#include "client/limit_query.h"
#include "client/liveness.h"
#include "client/model_text.h"
#include "client/wire_text.h"
#include "contract/array_text_ahead.h"
#include "contract/crew.h"
#include "contract/forecast_sizes.h"
#include "contract/orva_soap.h"
#include "contract/parallel_items.h"
#include "contract/transfer.h"

namespace orva::link {
namespace {

using Sizes = ForecastSizes;

// What the solver library returns when the parameter text does not fit the caller's buffer.
constexpr int kBufferTooSmallResult = -5;

Sizes sizes_of(const ForecastArgs& a) {
  return forecast_sizes(a.num_inputs, a.input_len, a.num_outputs, a.forecast_len);
}

// An array of the request holds at most INT_MAX values.
bool fits_a_request(const Sizes& n) { return n.inputs <= INT_MAX && n.outputs <= INT_MAX; }

std::int64_t count_of(const DoubleArray& a) { return a.__ptr && a.__size > 0 ? a.__size : 0; }

// Sizes `a` to `n` values (none when n <= 0). Throws std::bad_alloc when the context has no room.
double* sized(DoubleArray* a, std::int64_t n) {
  const int count = n > 0 ? static_cast<int>(n) : 0;
  a->resize(count);
  if (a->__size != count) throw std::bad_alloc();
  return a->__ptr;
}

// `n` fill values, the first `known` of them copied from `from` when it is not null.
void fill_known(DoubleArray* a, std::int64_t n, const double* from, std::int64_t known) {
  double* to = sized(a, n);
  const std::int64_t k = from ? std::max<std::int64_t>(0, std::min(known, n)) : 0;
  if (k > 0) std::memcpy(to, from, static_cast<std::size_t>(k) * sizeof(double));
  if (n > k) std::fill(to + k, to + n, kFillValue);
}

// Copies the first min(count, limit) values of `from` into `to` (when `to` is not null).
void copy_values_back(const DoubleArray& from, std::int64_t limit, double* to) {
  const std::int64_t k = std::min(count_of(from), limit);
  if (to && k > 0) std::memcpy(to, from.__ptr, static_cast<std::size_t>(k) * sizeof(double));
}

// The caller's parameter text, read within its stated capacity so that a buffer without a
// terminator is never read past its end. The solver library takes a capacity of 0 or less as no
// parameter buffer at all: such a text is not sent, and nothing is written back.
bool has_parameter_buffer(const ForecastArgs& a) { return a.model_param && a.model_param_len > 0; }

std::string parameter_text(const ForecastArgs& a) {
  return std::string(a.model_param,
                     strnlen(a.model_param, static_cast<std::size_t>(a.model_param_len)));
}

// As the solver library: the returned text and its terminator must fit the caller's capacity.
bool parameter_text_fits(const char* text, int capacity) {
  return strnlen(text, static_cast<std::size_t>(capacity)) < static_cast<std::size_t>(capacity);
}

// Writes the text (which fits) and its terminator, as the solver library does; the bytes after
// them stay as they were.
void write_parameter_text(const char* text, char* buffer) {
  std::memcpy(buffer, text, std::strlen(text) + 1);
}

// The result of a forecast exchange that failed with `status`: the toolkit's status unchanged,
// but never 1, which a Client fault's status equals and the solver library's success too.
int failed_exchange_result(int status) {
  static_assert(SOAP_CLI_FAULT == 1, "the one toolkit status that reads as success");
  return status == SOAP_CLI_FAULT ? kClientFaultResult : status;
}

// The text of the input values, made ahead on each thread (its room is kept between calls).
thread_local ArrayTextAhead t_inputs_text;

int exchange_forecast(ForecastOperation operation, const ForecastArgs& a, const Sizes& n,
                      bool target, Crew* crew) {
  Exchange exchange(AnswerWait::kUnbounded);
  struct soap* ctx = exchange.context();
  const CrewLoan loan(ctx, crew);
  t_inputs_text.finish();
  const TextAheadOffer offer(ctx, &t_inputs_text);

  // Declared after the exchange, so that both records end before its context does.
  Orva__CalcInput input;
  soap_default_Orva__CalcInput(ctx, &input);
  input.iNumInputs = a.num_inputs;
  input.iInputLen = a.input_len;
  input.iNumOutputs = a.num_outputs;
  input.iForecastLen = a.forecast_len;

  fill_known(&input.vdInputMatrix, n.inputs, a.inputs, n.inputs);
  fill_known(&input.vdDateTime, n.input_len, a.date_time, n.input_len);
  std::string model = model_text(a.model_buffer, a.model_buffer_len);
  input.usModelBuffer = &model[0];
  // Only the input period of the caller's known values is sent, and only for a target solver.
  fill_known(&input.vdOutputMatrix, n.outputs, target ? a.outputs : nullptr, n.input_len);
  fill_known(&input.vdVarianceMatrix, n.outputs, target ? a.variances : nullptr, n.input_len);

  WireText names(a.series_names);
  input.sSeriesNames = names.get();
  const std::size_t names_len = a.series_names ? std::strlen(a.series_names) : 0;
  std::optional<WireText> param;
  if (has_parameter_buffer(a)) {
    param.emplace(parameter_text(a).c_str());
    input.sModelParam = param->get();
  }
  WireText solver(a.solver);

  Orva__CalcOutput output;
  soap_default_Orva__CalcOutput(ctx, &output);
  const auto call = operation == ForecastOperation::kUpdate
                        ? soap_call_Orva__Solver_UpdateForecasts
                        : soap_call_Orva__Solver_CalculateForecasts;
  const int status = call(ctx, exchange.endpoint(), kSoapAction, solver.get(), input, &output);
  if (status != SOAP_OK) return failed_exchange_result(status);
  // The solver library refuses the whole call, writing nothing, when its parameter text does not
  // fit the caller's buffer.
  const bool with_parameters = param && output.sModelParam;
  const std::string param_back = with_parameters ? param->back(output.sModelParam) : std::string();
  if (with_parameters && count_of(output.vdOutputMatrix) > 0 &&
      !parameter_text_fits(param_back.c_str(), a.model_param_len))
    return kBufferTooSmallResult;

  copy_values_back(output.vdDateTime, n.span, a.date_time);
  copy_values_back(output.vdOutputMatrix, n.outputs, a.outputs);
  copy_values_back(output.vdVarianceMatrix, n.outputs, a.variances);
  if (output.sSeriesNames && a.series_names) {
    // Never longer than the caller's text, which is all the caller's buffer is known to hold.
    const std::string back = names.back(output.sSeriesNames);
    const std::size_t k = strnlen(back.c_str(), names_len);
    std::memcpy(a.series_names, back.data(), k);
    a.series_names[k] = '\0';
  }
  if (with_parameters) write_parameter_text(param_back.c_str(), a.model_param);

  return count_of(output.vdOutputMatrix) > 0 ? 1 : 0;
}

}  // namespace

int forecast_call(ForecastOperation operation, const ForecastArgs& args) noexcept {
  if (!args.solver || !args.inputs) return 0;
  const Sizes n = sizes_of(args);
  if (!fits_a_request(n)) return 0;
  try {
    // The threads that write and read the large arrays of the forecast exchange, both ways. The
    // text of the input values depends on nothing that the exchanges before it learn: the
    // crew's helpers make it meanwhile.
    const auto large = [](std::int64_t values) {
      return values >= static_cast<std::int64_t>(kParallelItemsWithLentCrew);
    };
    std::optional<CallCrew> crew;
    if (large(n.inputs) || large(n.outputs)) crew.emplace();
    if (crew && large(n.inputs))
      t_inputs_text.start(&crew->crew(), args.inputs, static_cast<int>(n.inputs));
    struct Finish {  // on every way out, before the crew ends
      ~Finish() { t_inputs_text.finish(); }
    } finish;
    // Asked before the auto-start sequence: with no server yet, the answer is 0, not a target.
    const bool target = limit_query(soap_call_Orva__Solver_MaxForecastLen,
                                    soap_recv_Orva__Solver_MaxForecastLen, args.solver) < 0;
    if (!auto_start()) return 0;
    return exchange_forecast(operation, args, n, target, crew ? &crew->crew() : nullptr);
  } catch (...) {
    return kExceptionResult;
  }
}

}  // namespace orva::link
