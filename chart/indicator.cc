#include "chart/indicator.h"

#include "chart/error_text.h"
#include "chart/forecast_passes.h"
#include "chart/indicator_call.h"
#include "chart/input_assembly.h"
#include "chart/messages.h"

namespace orva::chart {
namespace {

// The checks of the solver's limits, in the order the solver is asked; null when the call may
// go on, or the failure message. The queries stop at the first failing check.
const char* prepare(const char* solver, const MSXDataRec& data, MSXDataInfoRec* out,
                    IndicatorCall* call, int* min_input_len) {
  call->span_first = out->first_valid;
  call->span_last = out->last_valid;
  out->first_valid = 0;
  out->last_valid = -1;

  const std::int64_t close_first = data.close.first_valid;
  const std::int64_t close_last = data.close.last_valid;
  call->input_len = close_last - close_first + 1;

  const SolverCalls& nx = *call->calls;
  *min_input_len = nx.min_input_len(solver);
  // An inverted close range has fewer bars than any solver can take.
  if (call->input_len < *min_input_len || call->input_len < 0) return kInputTooShort;
  const int max_input_len = nx.max_input_len(solver);
  if (max_input_len == 0) return kSolverNotFound;
  if (call->input_len > max_input_len) return kInputTooLong;
  const int input_limit = nx.max_num_inputs(solver);
  if (nx.min_num_outputs(solver) > 1 || nx.max_num_outputs(solver) < 1) return kIncorrectOutputs;
  call->forecast_len = nx.min_forecast_len(solver);

  call->inputs = assemble_inputs(data, close_first, close_last, input_limit);
  if (call->inputs.count == 0) return kInconsistentInputs;
  return nullptr;
}

}  // namespace

MsxResult run_indicator(Pass pass, const SolverCalls& calls, const char* solver,
                        const MSXDataRec& data, MSXResultRec* result) noexcept {
  MSXDataInfoRec* out = result->result;
  try {
    IndicatorCall call;
    call.calls = &calls;
    call.solver = solver ? solver : "";
    int min_input_len = 0;
    const char* failure = prepare(call.solver, data, out, &call, &min_input_len);
    if (!failure) {
      failure = pass == Pass::kPlain ? run_plain_pass(call, out)
                                     : run_walk_forward_pass(call, min_input_len, out);
    }
    if (!failure) return kMsxSuccess;
    write_error_text(call.solver, failure, result->extended_error);
  } catch (...) {
    out->last_valid = -1;
    write_error_text(solver, kUnknownException, result->extended_error);
  }
  return kMsxFailure;
}

}  // namespace orva::chart
