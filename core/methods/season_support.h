// The season of the seasonal methods: the `period` setting, a forced length or "auto".
//
// A fit chooses the season of each output (season_to_fit) and stores the length its model uses
// as the parameter out<k>.period: the chosen length, or 1 when the data hold fewer than two
// seasons of it and the method falls back to its form without season. Applying reads that
// parameter back, so an update keeps the fitted season, and writes a note saying which season
// is in force and why.
#ifndef ORVA_CORE_METHODS_SEASON_SUPPORT_H
#define ORVA_CORE_METHODS_SEASON_SUPPORT_H

#include "core/method.h"
#include "core/numeric/season_length.h"

namespace orva {

// The `period` setting of a seasonal method, "auto" by default; min_value is 1 where the method
// runs without season at period 1.
SettingDescription period_setting(double min_value);

// The season wanted for output o: the forced setting, or the choice from the call's stamps and
// the series.
SeasonChoice season_wanted(const MethodInput& in, int o);

// The season length a fit uses for output o: the wanted length when the series holds at least
// two seasons of it (and min_len more values: the method's own need), else 1.
int season_to_fit(const MethodInput& in, int o, int min_len_of_season(int period));

// The out<k>.period parameter of output o, stored by the fit (without it, a forced setting);
// false when it is missing or not a whole number from 1 to the longest season.
bool season_to_apply(const MethodInput& in, const ParamMap& params, int o, int* period);

// Writes the parameter for the season a fit used.
void put_season(ParamMap* params, int o, int period);

// The note out<k>.season: the length in force and why (and that the method runs without season
// when the data were too short for the season wanted).
void put_season_note(const MethodInput& in, int o, int period, MethodOutput* out);

}  // namespace orva

#endif  // ORVA_CORE_METHODS_SEASON_SUPPORT_H
