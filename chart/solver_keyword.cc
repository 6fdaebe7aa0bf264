#include "chart/solver_keyword.h"

#include <cstring>

namespace orva::chart {

void write_solver_keyword(const char* name, char (&field)[kMsxTextSize]) {
  std::memset(field, 0, sizeof field);
  if (!name) return;
  // The name as the working field holds it (at most kMsxTextSize - 1 characters), less the
  // removed characters.
  int out = 0;
  for (int in = 0; in < kMsxTextSize - 1 && name[in]; ++in) {
    if (name[in] != ' ' && name[in] != '-') field[out++] = name[in];
  }
}

}  // namespace orva::chart
