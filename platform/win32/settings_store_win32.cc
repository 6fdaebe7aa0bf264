// The settings store on Windows: string values of keys under HKEY_CURRENT_USER. A key is created
// when missing (non-volatile, no class, all access); a value is written as REG_SZ with the text's
// length plus its terminator. A read takes the value's bytes whatever its type, and a value that
// does not fit the reader's buffer with a terminator counts as not read.
#include <windows.h>

#include <cstring>

#include "platform/settings_store.h"

namespace orva {
namespace {

constexpr REGSAM kAllAccess = 0xF003F;  // KEY_ALL_ACCESS

// An open key, closed on every way out.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

bool settings_write_string(const char* key, const char* name, const char* value) {
  if (!key || !name || !value) return false;
  Key k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, kAllAccess,
                      nullptr, k.out(), nullptr) != ERROR_SUCCESS)
    return false;
  const DWORD bytes = static_cast<DWORD>(std::strlen(value) + 1);
  return RegSetValueExA(k.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) ==
         ERROR_SUCCESS;
}

bool settings_read_string(const char* key, const char* name, char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return false;
  std::memset(buffer, 0, capacity);
  if (!key || !name) return false;
  Key k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, kAllAccess, k.out()) != ERROR_SUCCESS) return false;
  DWORD bytes = static_cast<DWORD>(capacity > MAXDWORD ? MAXDWORD : capacity);
  const bool read = RegQueryValueExA(k.get(), name, nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(buffer), &bytes) == ERROR_SUCCESS;
  // The text must fit with its terminator; a value stored without one gets one here if it fits.
  const bool terminated = read && ((bytes > 0 && buffer[bytes - 1] == '\0') || bytes < capacity);
  if (!terminated) {
    std::memset(buffer, 0, capacity);
    return false;
  }
  if (bytes < capacity) buffer[bytes] = '\0';
  return true;
}

}  // namespace orva
