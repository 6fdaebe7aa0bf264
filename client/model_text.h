// The model text: the form in which a caller's model bytes travel to the server.
#ifndef ORVA_CLIENT_MODEL_TEXT_H
#define ORVA_CLIENT_MODEL_TEXT_H

#include <string>

namespace orva::link {

// Standard Base64 of `length` bytes at `bytes` (alphabet A-Z a-z 0-9 + /, the last group padded
// with '=', no line breaks): exactly 4 * ceil(length / 3) characters. Null bytes or a length of 0
// or less give the empty text. Throws std::bad_alloc when the text does not fit in memory.
std::string model_text(const unsigned char* bytes, int length);

}  // namespace orva::link

#endif  // ORVA_CLIENT_MODEL_TEXT_H
