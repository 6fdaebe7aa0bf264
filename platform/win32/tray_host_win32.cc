// The tray host on Win32: a never-shown top-level window of its own class on the tray thread,
// registered window messages, a notification icon of the shell, and a popup menu. Everything
// reaches the owner through the window procedure while `run` pumps the thread's messages.
#include <windows.h>

// The shell's notification icons, after the header that it builds on.
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/tray_host.h"

namespace orva {
namespace {

// The icon's mouse events arrive as this message, the mouse message in its second parameter.
constexpr UINT kIconMessage = WM_USER + 1;
constexpr UINT kIconId = 101;
constexpr int kWindowSide = 200;

HINSTANCE program_instance() { return GetModuleHandleA(nullptr); }

bool icon_event_of(LPARAM mouse_message, TrayIconEvent* event) {
  switch (static_cast<UINT>(mouse_message)) {
    case WM_LBUTTONDOWN:
      *event = TrayIconEvent::kLeftButtonDown;
      return true;
    case WM_LBUTTONUP:
      *event = TrayIconEvent::kLeftButtonUp;
      return true;
    case WM_LBUTTONDBLCLK:
      *event = TrayIconEvent::kLeftDoubleClick;
      return true;
    case WM_RBUTTONDOWN:
      *event = TrayIconEvent::kRightButtonDown;
      return true;
    case WM_RBUTTONUP:
      *event = TrayIconEvent::kRightButtonUp;
      return true;
    case WM_MOUSEMOVE:
      *event = TrayIconEvent::kMouseMove;
      return true;
    default:
      return false;
  }
}

// An icon made from the picture's pixels, for programs without an icon resource. Null on failure.
HICON icon_from_pixels(const TrayImage& image) {
  if (image.width <= 0 || image.height <= 0 || !image.pixels) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = image.width;
  header.bV5Height = -image.height;  // top row first, as the picture is
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00ff0000;
  header.bV5GreenMask = 0x0000ff00;
  header.bV5BlueMask = 0x000000ff;
  header.bV5AlphaMask = 0xff000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  std::memcpy(bits, image.pixels, sizeof(std::uint32_t) * image.width * image.height);
  HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask;
  info.hbmColor = colour;
  HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
  if (mask) DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

}  // namespace

struct TrayHost::Impl {
  HWND window = nullptr;          // written once, by create; close() reads it from any thread
  bool window_destroyed = false;  // tray thread only
  std::vector<UINT> registered;
  HMENU menu = nullptr;  // the whole menu; `popup` is the one shown
  HMENU popup = nullptr;
  HICON icon = nullptr;
  bool icon_owned = false;  // made from pixels, so destroyed here
  bool icon_added = false;
  TrayEvents* events = nullptr;  // set while run() delivers

  ~Impl() {
    remove_icon();
    if (window && !window_destroyed) DestroyWindow(window);
    if (menu) DestroyMenu(menu);
    if (icon && icon_owned) DestroyIcon(icon);
  }

  void remove_icon() {
    if (!icon_added) return;
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = kIconId;
    Shell_NotifyIconA(NIM_DELETE, &data);
    icon_added = false;
  }

  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_CREATE:
      case WM_ENDSESSION:
        return 0;
      case WM_DESTROY:
        // The icon goes while its window still exists, whoever destroys the window.
        remove_icon();
        window_destroyed = true;
        PostQuitMessage(0);
        return 0;
      case WM_COMMAND:
        if (events) events->on_command(LOWORD(wparam));
        return 0;
      case kIconMessage: {
        TrayIconEvent event;
        if (events && icon_event_of(lparam, &event)) events->on_icon_event(event);
        return 0;
      }
      default:
        break;
    }
    if (std::find(registered.begin(), registered.end(), message) != registered.end()) {
      if (events) events->on_registered_message(message);
      return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }
};

namespace {

LRESULT CALLBACK tray_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* impl = reinterpret_cast<TrayHost::Impl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!impl) return DefWindowProcA(window, message, wparam, lparam);
  return impl->handle(message, wparam, lparam);
}

bool register_window_class(const char* name) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExA(program_instance(), name, &existing)) return true;
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = 0;
  window_class.lpfnWndProc = tray_window_procedure;
  window_class.cbClsExtra = 0;
  window_class.cbWndExtra = 0;
  window_class.hInstance = program_instance();
  window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  window_class.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszMenuName = nullptr;
  window_class.lpszClassName = name;
  return RegisterClassExA(&window_class) != 0;
}

}  // namespace

std::unique_ptr<TrayHost> TrayHost::create(const char* name, bool with_display) {
  if (!with_display) return nullptr;
  if (!register_window_class(name)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->window =
      CreateWindowExA(0, name, name, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, kWindowSide,
                      kWindowSide, nullptr, nullptr, program_instance(), nullptr);
  if (!impl->window) return nullptr;
  // From here on the window procedure finds the host (WM_CREATE and the sizing messages of
  // the creation itself have had default processing).
  SetWindowLongPtrA(impl->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl.get()));
  return std::unique_ptr<TrayHost>(new TrayHost(std::move(impl)));
}

TrayHost::TrayHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TrayHost::~TrayHost() = default;

unsigned TrayHost::register_message(const char* name) {
  const UINT message = RegisterWindowMessageA(name);
  if (message == 0) return 0;
  impl_->registered.push_back(message);
  return message;
}

bool TrayHost::load_menu(const TrayMenuItem* items, int count, int resource) {
  destroy_menu();
  Impl& impl = *impl_;
  if (resource != 0) {
    impl.menu = LoadMenuA(program_instance(), MAKEINTRESOURCEA(resource));
    if (impl.menu) impl.popup = GetSubMenu(impl.menu, 0);
    if (impl.popup) return true;
    destroy_menu();
  }
  impl.menu = CreateMenu();
  impl.popup = CreatePopupMenu();
  if (!impl.menu || !impl.popup) {
    if (impl.popup) DestroyMenu(impl.popup);
    impl.popup = nullptr;
    destroy_menu();
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const bool added = items[i].label
                           ? AppendMenuA(impl.popup, MF_STRING, items[i].command, items[i].label)
                           : AppendMenuA(impl.popup, MF_SEPARATOR, 0, nullptr);
    if (!added) {
      DestroyMenu(impl.popup);
      impl.popup = nullptr;
      destroy_menu();
      return false;
    }
  }
  // The popup belongs to the menu from here on and goes with it.
  AppendMenuA(impl.menu, MF_POPUP, reinterpret_cast<UINT_PTR>(impl.popup), "tray");
  return true;
}

void TrayHost::show_menu(int default_item, int x, int y) {
  Impl& impl = *impl_;
  if (!impl.popup) return;
  SetMenuDefaultItem(impl.popup, static_cast<UINT>(default_item), TRUE);
  // A tray menu closes on a click elsewhere only when its owner is the foreground window while
  // it is open, and the shell needs a message after it to let the foreground go again.
  SetForegroundWindow(impl.window);
  TrackPopupMenu(impl.popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, x, y, 0, impl.window,
                 nullptr);
  PostMessageA(impl.window, WM_NULL, 0, 0);
}

void TrayHost::destroy_menu() {
  Impl& impl = *impl_;
  if (impl.menu) DestroyMenu(impl.menu);
  impl.menu = nullptr;
  impl.popup = nullptr;
}

bool TrayHost::add_icon(const TrayImage& image, const char* tooltip, int resource) {
  Impl& impl = *impl_;
  if (impl.icon_added) return true;
  if (!impl.icon && resource != 0) {
    impl.icon = static_cast<HICON>(LoadImageA(program_instance(), MAKEINTRESOURCEA(resource),
                                              IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  }
  if (!impl.icon) {
    impl.icon = icon_from_pixels(image);
    impl.icon_owned = impl.icon != nullptr;
  }
  // The first version of the record: every shell takes it, and its tooltip holds 63 characters.
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = impl.window;
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kIconMessage;
  data.hIcon = impl.icon;
  std::strncpy(data.szTip, tooltip ? tooltip : "", 63);
  data.szTip[63] = '\0';
  impl.icon_added = Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
  return impl.icon_added;
}

void TrayHost::remove_icon() { impl_->remove_icon(); }

bool TrayHost::cursor_position(int* x, int* y) {
  POINT point;
  if (!GetCursorPos(&point)) return false;
  *x = point.x;
  *y = point.y;
  return true;
}

void TrayHost::post_command(int command) {
  PostMessageA(impl_->window, WM_COMMAND, static_cast<WPARAM>(command & 0xffff), 0);
}

void TrayHost::run(TrayEvents& events) {
  Impl& impl = *impl_;
  impl.events = &events;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  impl.events = nullptr;  // the window is gone (its destruction ended the loop), and its queue
}

void TrayHost::close() {
  // WM_CLOSE's default processing destroys the window on its own thread.
  PostMessageA(impl_->window, WM_CLOSE, 0, 0);
}

}  // namespace orva
