// Registered messages to a program's tray window, found by its class or title.
#include <windows.h>

#include <cstring>

#include "platform/tray_message.h"

namespace orva {
namespace {

struct Search {
  const char* name;
  UINT message;
  int sent;
};

BOOL CALLBACK send_if_named(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  char text[256];
  const bool named =
      (GetClassNameA(window, text, sizeof text) > 0 && std::strcmp(text, search->name) == 0) ||
      (GetWindowTextA(window, text, sizeof text) > 0 && std::strcmp(text, search->name) == 0);
  if (named && PostMessageA(window, search->message, 0, 0)) ++search->sent;
  return TRUE;
}

}  // namespace

int send_tray_message(const char* window_name, const char* message) {
  const UINT id = RegisterWindowMessageA(message);
  if (id == 0) return -1;
  Search search{window_name, id, 0};
  EnumWindows(send_if_named, reinterpret_cast<LPARAM>(&search));
  // Hidden message-only windows are not top-level windows: look for them by class too.
  HWND after = nullptr;
  while ((after = FindWindowExA(HWND_MESSAGE, after, window_name, nullptr)) != nullptr) {
    if (PostMessageA(after, id, 0, 0)) ++search.sent;
  }
  return search.sent;
}

}  // namespace orva
