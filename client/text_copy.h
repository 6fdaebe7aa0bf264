// The bounded copy-back of a text into a caller's buffer.
#ifndef ORVA_CLIENT_TEXT_COPY_H
#define ORVA_CLIENT_TEXT_COPY_H

namespace orva::link {

// Copies `text` into `buffer` of `capacity` bytes (capacity >= 1): the buffer ends up holding a
// terminated prefix of `text` of at most capacity - 1 characters; nothing beyond position
// capacity - 1 is written.
void copy_text_back(const char* text, char* buffer, int capacity);

}  // namespace orva::link

#endif  // ORVA_CLIENT_TEXT_COPY_H
