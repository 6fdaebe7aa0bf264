// The readable texts of a solver: the model report and the settings form.
#ifndef ORVA_CORE_SOLVER_TEXT_H
#define ORVA_CORE_SOLVER_TEXT_H

#include <string>

#include "core/solver_definition.h"

namespace orva {

// Method, kind, settings, parameters and fit statistics of the model in model_text (which may be
// empty: the report then says that no model of this method is given).
std::string model_report(const SolverDefinition& def, const std::string& model_text);

// The solver's limits and each setting with its current value, range and meaning. Current values
// come from model_text where it sets them, else from the definition.
std::string settings_form(const SolverDefinition& def, const std::string& model_text);

// Bytes (terminator included) that the texts above can need, for parameters of at most
// param_capacity bytes.
int report_capacity(const SolverDefinition& def, int param_capacity);
int settings_form_capacity(const SolverDefinition& def);

// Most parameter-text bytes of one call of this solver with these counts (0 or below: the
// solver's maxima).
int param_capacity(const SolverDefinition& def, int num_inputs, int num_outputs);

// Copies text into buffer of capacity bytes (capacity >= 1): a terminated prefix of at most
// capacity - 1 characters.
void copy_bounded(const std::string& text, char* buffer, int capacity);

// Names of fit statistics; every other numeric entry of a model text is a parameter.
bool is_statistic_key(const std::string& key);

}  // namespace orva

#endif  // ORVA_CORE_SOLVER_TEXT_H
