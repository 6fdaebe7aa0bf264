// A forecasting method: its settings, its fitting step and its forecasting step.
//
// Every method works on finite inputs that the caller has checked against the solver's limits.
// fit() estimates parameters; apply() turns parameters into in-sample values, forecasts and
// variances. A calculation is fit() followed by apply(); an update is apply() alone, with the
// parameters read back from the model text, so both give the same numbers on the same data.
#ifndef ORVA_CORE_METHOD_H
#define ORVA_CORE_METHOD_H

#include <map>
#include <string>
#include <vector>

#include "core/status.h"
#include "solver/solver_kind.h"

namespace orva {

// A numeric setting of a method. A setting that allows "auto" holds kAutoSetting for it.
struct SettingDescription {
  const char* key;
  double min_value;
  double max_value;
  double default_value;
  bool integer;
  bool allows_auto;
  const char* description;
};

constexpr double kAutoSetting = -1.0;

using Settings = std::map<std::string, double>;
// Fitted parameters and fit statistics: named lists of finite numbers.
using ParamMap = std::map<std::string, std::vector<double>>;

struct MethodInput {
  // num_inputs series of `length` values, series-major, finite; series s begins at
  // inputs + s * stride (stride 0: at inputs + s * length), so that a run on the first values of
  // every series reads them where they are.
  const double* inputs = nullptr;
  int num_inputs = 0;
  int length = 0;
  int stride = 0;
  int num_outputs = 0;
  int forecast_len = 0;
  // Target solvers only: num_outputs x (length + forecast_len) known values, non-finite where
  // unknown. Null for the other kinds.
  const double* known = nullptr;
  const Settings* settings = nullptr;
  // The caller's time stamps of the `length` input positions, or null; may hold non-finite
  // values. Only methods that choose a season read them.
  const double* stamps = nullptr;
  // Set for the runs that check the variances (interval_calibration.h): only the forecasts'
  // values and variances are read from them, so variances that are estimated (by simulation,
  // say) may be rougher, in-sample values need not be written, and neither need notes.
  bool checking = false;

  size_t series_stride() const { return static_cast<size_t>(stride > 0 ? stride : length); }
  const double* series(int s) const { return inputs + static_cast<size_t>(s) * series_stride(); }
  size_t span() const { return static_cast<size_t>(length) + forecast_len; }
  double setting(const char* key) const;
};

struct MethodOutput {
  std::vector<double> values;     // num_outputs x span, laid out like the output matrix
  std::vector<double> variances;  // the same layout
  ParamMap stats;                 // fit statistics, written after the parameters
  // Readable lines of the model text (the model's name, why its season was chosen), written
  // after the statistics: key -> one line of text without '#'. Each note counts as
  // kNoteValues numbers towards max_param_values.
  std::map<std::string, std::string> notes;
};

constexpr int kNoteValues = 2;

struct MethodDescription {
  const char* id;     // the `method` value of definition files and model texts
  const char* title;  // one line for reports
  SolverKind kind;
  std::vector<SettingDescription> settings;
  // Shortest input the method can fit with these settings (at least 1).
  int (*min_input_len)(const Settings& settings);
  // Most numbers the parameters and statistics of one call can hold.
  int (*max_param_values)(const Settings& settings, int num_inputs, int num_outputs);
  Status (*fit)(const MethodInput& in, ParamMap* params);
  Status (*apply)(const MethodInput& in, const ParamMap& params, MethodOutput* out);
  // How a predictor's forecast variances are checked against its own errors
  // (interval_calibration.h): false, the fitted parameters applied from earlier origins; true,
  // the method refitted at each origin, for cheap fits of coefficients whose in-sample errors
  // understate the errors of a forecast.
  bool refit_to_check = false;
};

// The method with this id, or null.
const MethodDescription* find_method(const std::string& id);
// All methods, in a fixed order.
const std::vector<const MethodDescription*>& all_methods();

// Key of a per-output parameter: "out1.alpha" for output 0.
std::string output_key(int output, const char* name);

// The one number stored under key, if there is exactly one and it lies in [lo, hi].
bool get_param(const ParamMap& params, const std::string& key, double lo, double hi, double* value);

// The list stored under key (copied into *values), if it holds exactly `size` numbers.
bool get_list(const ParamMap& params, const std::string& key, size_t size,
              std::vector<double>* values);

}  // namespace orva

#endif  // ORVA_CORE_METHOD_H
