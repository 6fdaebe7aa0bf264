/*
 * Settles one season length per output and carries it from fit to apply. A fit takes
 * season_to_fit's answer and stores it with put_season. Applying reads it back through
 * season_to_apply, then put_season_note compares it with a fresh season_wanted to explain the
 * length in force.
 */
#include "core/methods/season_support.h"

#include <string>

namespace orva {

SettingDescription period_setting(double min_value) {
  return {"period",
          min_value,
          static_cast<double>(kLongestSeason),
          kAutoSetting,
          true,
          true,
          "season length in steps, or auto: from the time stamps, else the autocorrelations"};
}

SeasonChoice season_wanted(const MethodInput& in, int o) {
  const double setting = in.setting("period");
  if (setting != kAutoSetting) {
    const int period = static_cast<int>(setting);
    return {period, "set by the period setting"};
  }
  return choose_season_length(in.series(o), in.length, in.stamps);
}

int season_to_fit(const MethodInput& in, int o, int min_len_of_season(int period)) {
  const int period = season_wanted(in, o).period;
  if (period < 2) return 1;
  // The callback gives the shortest usable series. With a need of 2 * period + 1, period 12 takes
  // 25 values; 24 values give 1, no season.
  return in.length >= min_len_of_season(period) ? period : 1;
}

bool season_to_apply(const MethodInput& in, const ParamMap& params, int o, int* period) {
  double p = 0.0;
  // A stored period wins over a forced setting. With neither, the lookup below fails.
  if (params.count(output_key(o, "period")) == 0 && in.setting("period") != kAutoSetting) {
    p = in.setting("period");  // a model text written before seasons were chosen
  } else if (!get_param(params, output_key(o, "period"), 1.0, kLongestSeason, &p)) {
    return false;
  }
  // A stored 12.5 truncates to 12, differs and is refused, leaving *period untouched.
  if (p != static_cast<int>(p)) return false;
  *period = static_cast<int>(p);
  return true;
}

void put_season(ParamMap* params, int o, int period) {
  (*params)[output_key(o, "period")] = {static_cast<double>(period)};
}

void put_season_note(const MethodInput& in, int o, int period, MethodOutput* out) {
  if (in.checking) return;  // the choice is not made again for a run that only checks
  const SeasonChoice wanted = season_wanted(in, o);
  std::string note;
  // The wanted season comes from the present data and settings, so it can differ from the stored
  // one.
  if (wanted.period == period) {
    note = period > 1 ? std::to_string(period) + ", " + wanted.reason : "none, " + wanted.reason;
  } else if (period == 1) {
    note = "none: " + std::to_string(wanted.period) + " (" + wanted.reason +
           ") needs more data than given, so the model has no season";
  } else {
    note = std::to_string(period) + ", from the model parameters";
  }
  out->notes[output_key(o, "season")] = note;
}

}  // namespace orva
