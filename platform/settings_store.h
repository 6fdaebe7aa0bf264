// The per-user settings store: string values under key paths such as
// "Software\\Zentor\\Orva\\Vavarira Duvara\\SOAP Server".
#ifndef ORVA_PLATFORM_SETTINGS_STORE_H
#define ORVA_PLATFORM_SETTINGS_STORE_H

#include <cstddef>

namespace orva {

// The key under which the server registers its program path, and the value's name.
constexpr const char* kServerKey = "Software\\Zentor\\Orva\\Vavarira Duvara\\SOAP Server";
constexpr const char* kServerPathValue = "ServerPath";

// Writes `value` as the string value `name` of `key`, creating the key when missing. A reader
// never sees half a value. False when the key cannot be created or the value not written.
bool settings_write_string(const char* key, const char* name, const char* value);

// Reads the string value `name` of `key` into `buffer` (capacity bytes, terminator included).
// False, with `buffer` holding the empty text, when the key or value is missing or the value does
// not fit, and when another user could have written the value: it counts only when the store
// itself, every key on the way and the value belong to the caller and nobody else may change them.
bool settings_read_string(const char* key, const char* name, char* buffer, std::size_t capacity);

}  // namespace orva

#endif  // ORVA_PLATFORM_SETTINGS_STORE_H
