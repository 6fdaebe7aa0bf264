// What another Windows program does to the server's windows, for the desktop tests:
//   window_poke broadcast NAME    broadcasts the registered message NAME to every top-level window
//   window_poke command N         posts the command N to the tray window (found by its class)
//   window_poke close TITLE       closes the window titled TITLE as its frame's close box does
// Exit code 0 when the message was posted, 1 when there was no window for it, 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_poke broadcast NAME | command N | close TITLE\n");
    return 2;
  }
  const char* what = argv[1];
  if (std::strcmp(what, "broadcast") == 0) {
    const UINT message = RegisterWindowMessageA(argv[2]);
    return message != 0 && PostMessageA(HWND_BROADCAST, message, 0, 0) ? 0 : 1;
  }
  if (std::strcmp(what, "command") == 0) {
    HWND tray = FindWindowA("NXSoapSrv Tray Icon", nullptr);
    const WPARAM command = static_cast<WPARAM>(std::strtoul(argv[2], nullptr, 10));
    return tray && PostMessageA(tray, WM_COMMAND, command, 0) ? 0 : 1;
  }
  if (std::strcmp(what, "close") == 0) {
    HWND window = FindWindowA(nullptr, argv[2]);
    return window && PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
  }
  std::fprintf(stderr, "window_poke: unknown action '%s'\n", what);
  return 2;
}
