// OrvaChart's exports: the four MSX registration functions and the two forecast indicators.
//
// Every function returns kMsxSuccess (0) or kMsxFailure (1), writes only into the records it is
// given and never lets an exception out. A host that loads the plug-in at run time finds the six
// functions under these names; the *Fn types are their pointer types.
#ifndef ORVA_CHART_ORVA_CHART_H
#define ORVA_CHART_ORVA_CHART_H

#include "chart/msx_records.h"

#if defined(_WIN32)
#if defined(ORVA_CHART_BUILDING_LIBRARY)
#define ORVA_CHART_API __declspec(dllexport)
#else
#define ORVA_CHART_API __declspec(dllimport)
#endif
#else
#define ORVA_CHART_API __attribute__((visibility("default")))
#endif

extern "C" {

// The plug-in's description: a copyright text, 2 functions, interface version 1. The last byte
// of the copyright field is never written.
ORVA_CHART_API MsxResult MSX_CALL MSXInfo(MSXDLLDef* def);

// Function 0 is OrvaEngine, function 1 OrvaEngineEx; any other index fails, record untouched.
ORVA_CHART_API MsxResult MSX_CALL MSXNthFunction(std::int32_t function, MSXFuncDef* def);

// The one argument (index 0) of either function: custom, "Algorithm name", one custom string
// per solver of the solver list. Any other index fails, record untouched.
ORVA_CHART_API MsxResult MSX_CALL MSXNthArg(std::int32_t function, std::int32_t arg,
                                            MSXFuncArgDef* def);

// Custom string `string` of that argument: the keyword of solver list entry `string` (its name
// without spaces and hyphens) with `string` as identifier. Any other index fails, untouched.
ORVA_CHART_API MsxResult MSX_CALL MSXNthCustomString(std::int32_t function, std::int32_t arg,
                                                     std::int32_t string, MSXFuncCustomString* def);

// The forecast indicators. The first custom identifier chooses the solver; the close series and
// every price series of the same valid range (up to the solver's input limit) are its inputs.
// OrvaEngine: one calculation; bar j shows the output F positions after j (F the solver's minimum
// forecast length). OrvaEngineEx: a walk-forward backtest from the middle of the data; bar i
// shows the last output of a calculation on the bars before i only. On failure the result's
// valid range is empty (or as the walk-forward left it) and extended_error says why. No custom
// argument (or no data record, result record or result values): 1 at once, nothing written.
ORVA_CHART_API MsxResult MSX_CALL OrvaEngine(const MSXDataRec* data,
                                             const MSXDataInfoRecArgsArray* data_args,
                                             const MSXNumericArgsArray* numeric_args,
                                             const MSXStringArgsArray* string_args,
                                             const MSXCustomArgsArray* custom_args,
                                             MSXResultRec* result);
ORVA_CHART_API MsxResult MSX_CALL OrvaEngineEx(const MSXDataRec* data,
                                               const MSXDataInfoRecArgsArray* data_args,
                                               const MSXNumericArgsArray* numeric_args,
                                               const MSXStringArgsArray* string_args,
                                               const MSXCustomArgsArray* custom_args,
                                               MSXResultRec* result);

}  // extern "C"

using MSXInfoFn = MsxResult(MSX_CALL*)(MSXDLLDef*);
using MSXNthFunctionFn = MsxResult(MSX_CALL*)(std::int32_t, MSXFuncDef*);
using MSXNthArgFn = MsxResult(MSX_CALL*)(std::int32_t, std::int32_t, MSXFuncArgDef*);
using MSXNthCustomStringFn = MsxResult(MSX_CALL*)(std::int32_t, std::int32_t, std::int32_t,
                                                  MSXFuncCustomString*);
using MSXIndicatorFn = MsxResult(MSX_CALL*)(const MSXDataRec*, const MSXDataInfoRecArgsArray*,
                                            const MSXNumericArgsArray*, const MSXStringArgsArray*,
                                            const MSXCustomArgsArray*, MSXResultRec*);

#endif  // ORVA_CHART_ORVA_CHART_H
