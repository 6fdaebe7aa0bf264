#include "chart/error_text.h"

#include <cstring>

namespace orva::chart {
namespace {

// Appends `text` at *at, never past the field's last character.
void append(const char* text, char (&field)[kMsxTextSize], int* at) {
  for (; *text && *at < kMsxTextSize - 1; ++text) field[(*at)++] = *text;
}

}  // namespace

void write_error_text(const char* solver, const char* message, char (&field)[kMsxTextSize]) {
  std::memset(field, 0, sizeof field);
  int at = 0;
  append(solver ? solver : "", field, &at);
  append(": ", field, &at);
  append(message ? message : "", field, &at);
}

}  // namespace orva::chart
