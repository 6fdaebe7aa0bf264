// The model parameter text: what a calculation writes and an update reads back.
//
//   method = ses          # the method id
//   fit_window = 5000     # the settings in force
//   out1.alpha = 0.31     # parameters, per output, lists of numbers
//   out1.sigma2 = 2.5     # fit statistics
//   out1.season = 12, monthly time stamps, 12 a year    # notes: readable text
#ifndef ORVA_CORE_MODEL_TEXT_H
#define ORVA_CORE_MODEL_TEXT_H

#include <map>
#include <string>

#include "core/method.h"
#include "core/status.h"

namespace orva {

std::string format_model_text(const MethodDescription& method, const Settings& settings,
                              const ParamMap& params, const ParamMap& stats,
                              const std::map<std::string, std::string>& notes = {});

// Longest note text format_model_text writes; longer ones are cut.
constexpr size_t kMaxNoteLength = 100;

// Most bytes format_model_text can need (terminator included) for a method whose parameters
// and statistics hold at most max_values numbers.
int model_text_capacity(const MethodDescription& method, int max_values);

struct ModelText {
  bool names_method = false;  // the text has "method = <this method's id>"
  bool other_method = false;  // the text names another method; its contents are ignored
  ParamMap params;            // the numeric entries that are not settings
  std::map<std::string, std::string> notes;  // the entries whose values are not numbers
};

// Reads text for method. Settings in it replace those in *settings; kBadSettings when one is
// outside its range. Entries of another method's text are ignored; lines that do not parse and
// values that are not lists of finite numbers are kept as notes.
Status read_model_text(const std::string& text, const MethodDescription& method, Settings* settings,
                       ModelText* model);

}  // namespace orva

#endif  // ORVA_CORE_MODEL_TEXT_H
