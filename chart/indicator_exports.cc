// The two forecast indicators: the entry that picks the solver, then the shared call.
#include "chart/indicator.h"
#include "chart/orva_chart.h"
#include "chart/solver_list.h"
#include "platform/load_hook.h"

namespace {

using orva::chart::Pass;

// The custom argument's first identifier names the solver: its position in the solver list,
// the empty name when it is not one. Without a custom argument, or without the records that
// the call writes, nothing at all happens.
MsxResult indicator_entry(Pass pass, const MSXDataRec* data, const MSXCustomArgsArray* custom,
                          MSXResultRec* result) noexcept {
  if (!custom || custom->count < 1) return kMsxFailure;
  if (!data || !result || !result->result || !result->result->values) return kMsxFailure;
  const char* solver = orva::chart::solver_list_name(custom->ids[0]);
  return orva::chart::run_indicator(pass, orva::chart::link_solver_calls(), solver, *data, result);
}

}  // namespace

extern "C" {

ORVA_CHART_API MsxResult MSX_CALL OrvaEngine(const MSXDataRec* data,
                                             const MSXDataInfoRecArgsArray* /*data_args*/,
                                             const MSXNumericArgsArray* /*numeric_args*/,
                                             const MSXStringArgsArray* /*string_args*/,
                                             const MSXCustomArgsArray* custom_args,
                                             MSXResultRec* result) {
  orva::library_entered();
  return indicator_entry(Pass::kPlain, data, custom_args, result);
}

ORVA_CHART_API MsxResult MSX_CALL OrvaEngineEx(const MSXDataRec* data,
                                               const MSXDataInfoRecArgsArray* /*data_args*/,
                                               const MSXNumericArgsArray* /*numeric_args*/,
                                               const MSXStringArgsArray* /*string_args*/,
                                               const MSXCustomArgsArray* custom_args,
                                               MSXResultRec* result) {
  orva::library_entered();
  return indicator_entry(Pass::kWalkForward, data, custom_args, result);
}

}  // extern "C"
