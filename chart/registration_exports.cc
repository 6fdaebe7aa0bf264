// The four registration functions: what the charting program learns about the plug-in before it
// evaluates a function. They only read the solver list.
#include <cstring>

#include "chart/orva_chart.h"
#include "chart/solver_keyword.h"
#include "chart/solver_list.h"
#include "platform/load_hook.h"

namespace {

constexpr char kCopyright[] = "OrvaChart forecast indicators, (c) Zentor";
constexpr char kArgumentName[] = "Algorithm name";

struct FunctionRow {
  const char* name;  // the export's name
  const char* description;
  std::int32_t arg_count;
};

// A row's position is the function index the host passes, and the table's length gives both the
// count MSXInfo reports and the bound in is_function. An arg_count of 1 matches MSXNthArg, which
// accepts argument 0 only.
constexpr FunctionRow kFunctions[] = {
    {"OrvaEngine", "Orva Verurav Izidaz", 1},
    {"OrvaEngineEx", "Orva Engine Backtest", 1},
};
constexpr std::int32_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// sizeof counts the terminating zero, so the memcpy in MSXInfo ends before the last byte.
static_assert(sizeof kCopyright <= kMsxTextSize - 1, "the copyright field's last byte stays");

bool is_function(std::int32_t function) { return function >= 0 && function < kFunctionCount; }

// Clears the field and writes `text` (which fits) into it.
void write_text(const char* text, char (&field)[kMsxTextSize]) {
  // Clearing also covers the last byte, which strncpy never reaches, so the text is always
  // terminated.
  std::memset(field, 0, sizeof field);
  std::strncpy(field, text, kMsxTextSize - 1);
}

}  // namespace

extern "C" {

ORVA_CHART_API MsxResult MSX_CALL MSXInfo(MSXDLLDef* def) {
  orva::library_entered();
  if (!def) return kMsxFailure;
  // Copies the terminator too; unlike write_text, it leaves the bytes after it as the caller had
  // them.
  std::memcpy(def->copyright, kCopyright, sizeof kCopyright);
  def->function_count = kFunctionCount;
  def->version = kMsxInterfaceVersion;
  return kMsxSuccess;
}

ORVA_CHART_API MsxResult MSX_CALL MSXNthFunction(std::int32_t function, MSXFuncDef* def) {
  orva::library_entered();
  if (!def || !is_function(function)) return kMsxFailure;
  const FunctionRow& row = kFunctions[function];
  write_text(row.name, def->name);
  write_text(row.description, def->description);
  def->arg_count = row.arg_count;
  return kMsxSuccess;
}

ORVA_CHART_API MsxResult MSX_CALL MSXNthArg(std::int32_t function, std::int32_t arg,
                                            MSXFuncArgDef* def) {
  orva::library_entered();
  if (!def || !is_function(function) || arg != 0) return kMsxFailure;
  def->arg_type = kMsxCustomArg;
  write_text(kArgumentName, def->name);
  // With an empty solver list this is 0 and the call still succeeds; MSXNthCustomString then
  // rejects every index.
  def->custom_string_count = orva::chart::solver_list_size();
  return kMsxSuccess;
}

ORVA_CHART_API MsxResult MSX_CALL MSXNthCustomString(std::int32_t function, std::int32_t arg,
                                                     std::int32_t string,
                                                     MSXFuncCustomString* def) {
  orva::library_entered();
  if (!def || !is_function(function) || arg != 0) return kMsxFailure;
  if (string < 0 || string >= orva::chart::solver_list_size()) return kMsxFailure;
  // "Exponential Smoothing" becomes "ExponentialSmoothing". Names that differ only in spaces or
  // hyphens give equal keywords, and only the identifier tells them apart.
  orva::chart::write_solver_keyword(orva::chart::solver_list_name(string), def->text);
  // The list position, not the solver's own index: the two differ once a name fetch has failed.
  def->id = string;
  return kMsxSuccess;
}

}  // extern "C"
