/*
 * Cuts a text to the buffer's room: with capacity 4, "abcdef" arrives as "abc" and a terminator.
 */
#include "client/text_copy.h"

#include <cstring>

namespace orva::link {

void copy_text_back(const char* text, char* buffer, int capacity) {
  buffer[0] = '\0';
  const std::size_t room = static_cast<std::size_t>(capacity) - 1;
  const std::size_t n = strnlen(text, room);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

}  // namespace orva::link
