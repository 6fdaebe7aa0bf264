// The records of the MSX external-function interface, through which a charting program registers
// a plug-in's functions and evaluates them on a chart.
//
// Every record is plain data with the platform's natural alignment; ints are 32-bit; a text field
// is 100 bytes with its terminator; an argument record holds up to 9 arguments of its kind. Every
// record belongs to the caller (the charting program): a plug-in reads and writes it only during
// the call that hands it over, and writes result values only inside the result span.
#ifndef ORVA_CHART_MSX_RECORDS_H
#define ORVA_CHART_MSX_RECORDS_H

#include <cstdint>

// The MSX functions use stdcall on 32-bit Windows (the callee removes the arguments) and the
// platform's only convention everywhere else.
#if defined(_WIN32) && !defined(_WIN64)
#define MSX_CALL __stdcall
#else
#define MSX_CALL
#endif

// Bytes of every text field of the records, terminator included.
constexpr int kMsxTextSize = 100;
// Most arguments of one kind that a function can take.
constexpr int kMsxMaxArgs = 9;

// The result of every MSX function: 0 success, 1 failure.
using MsxResult = std::int32_t;
constexpr MsxResult kMsxSuccess = 0;
constexpr MsxResult kMsxFailure = 1;

// Interface version that a plug-in of this header reports.
constexpr std::int32_t kMsxInterfaceVersion = 1;

// Kinds of function argument.
constexpr std::int32_t kMsxDataArrayArg = 0;
constexpr std::int32_t kMsxNumericArg = 1;
constexpr std::int32_t kMsxStringArg = 2;
constexpr std::int32_t kMsxCustomArg = 3;

// One bar's time stamp: date as YYYYMMDD, time of day as HHMMSS (0 for daily bars).
struct MSXDateTime {
  std::int32_t date;
  std::int32_t time;
};

// One series of bar values. Values at first_valid .. last_valid are valid (none when last_valid
// is below first_valid); the storage belongs to the charting program.
struct MSXDataInfoRec {
  float* values;
  std::int32_t first_valid;
  std::int32_t last_valid;
};

// The chart a function is evaluated on: time stamps, the seven price series and the security.
struct MSXDataRec {
  MSXDateTime* date_times;
  MSXDataInfoRec open;
  MSXDataInfoRec high;
  MSXDataInfoRec low;
  MSXDataInfoRec close;
  MSXDataInfoRec volume;
  MSXDataInfoRec open_interest;
  MSXDataInfoRec indicator;
  char* security_name;
  char* symbol;
  char* security_path;
  char* online_source;
  std::int32_t period;
  std::int32_t interval;
  std::int32_t start_time;
  std::int32_t end_time;
  std::int32_t symbol_type;
};

// Data-array arguments of one call.
struct MSXDataInfoRecArgsArray {
  std::int32_t count;
  MSXDataInfoRec* args[kMsxMaxArgs];
};

// Numeric arguments of one call.
struct MSXNumericArgsArray {
  std::int32_t count;
  double args[kMsxMaxArgs];
};

// String arguments of one call.
struct MSXStringArgsArray {
  std::int32_t count;
  char* args[kMsxMaxArgs];
};

// Custom arguments of one call: the identifiers of the chosen custom strings.
struct MSXCustomArgsArray {
  std::int32_t count;
  std::int32_t ids[kMsxMaxArgs];
};

// What a function returns: its result series (span on entry, valid range on return) and, after
// a failure, a terminated text saying why.
struct MSXResultRec {
  MSXDataInfoRec* result;
  char extended_error[kMsxTextSize];
};

// The plug-in as a whole.
struct MSXDLLDef {
  char copyright[kMsxTextSize];
  std::int32_t function_count;
  std::int32_t version;
};

// One function of the plug-in; name is the name under which it is exported.
struct MSXFuncDef {
  char name[kMsxTextSize];
  char description[kMsxTextSize];
  std::int32_t arg_count;
};

// One argument of a function; custom_string_count counts the choices of a custom argument.
struct MSXFuncArgDef {
  std::int32_t arg_type;
  char name[kMsxTextSize];
  std::int32_t custom_string_count;
};

// One choice of a custom argument and the identifier that the function receives for it.
struct MSXFuncCustomString {
  char text[kMsxTextSize];
  std::int32_t id;
};

#endif  // ORVA_CHART_MSX_RECORDS_H
