/*
 * Lookups in the settings and parameter maps. The parameter getters return false on a missing key
 * or a wrong count and then leave the caller's value untouched.
 */
#include "core/method.h"

#include <cmath>

namespace orva {

// A key absent from the map reads as 0.0, just like a stored zero.
double MethodInput::setting(const char* key) const {
  auto it = settings->find(key);
  return it == settings->end() ? 0.0 : it->second;
}

std::string output_key(int output, const char* name) {
  return "out" + std::to_string(output + 1) + "." + name;
}

bool get_param(const ParamMap& params, const std::string& key, double lo, double hi,
               double* value) {
  auto it = params.find(key);
  if (it == params.end() || it->second.size() != 1) return false;
  double v = it->second[0];
  if (!std::isfinite(v) || v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool get_list(const ParamMap& params, const std::string& key, size_t size,
              std::vector<double>* values) {
  auto it = params.find(key);
  if (it == params.end() || it->second.size() != size) return false;
  *values = it->second;
  return true;
}

}  // namespace orva
