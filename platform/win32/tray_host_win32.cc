// The tray host on Windows runs headless for now: no window is made, so the server goes on
// without an icon (its own "tray window cannot be created" path). The desktop side comes with
// the window, registered messages, notification icon and menu resources.
#include "platform/tray_host.h"

namespace orva {

struct TrayHost::Impl {};

std::unique_ptr<TrayHost> TrayHost::create(const char*, bool) { return nullptr; }

TrayHost::TrayHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TrayHost::~TrayHost() = default;

unsigned TrayHost::register_message(const char*) { return 0; }
bool TrayHost::load_menu(const TrayMenuItem*, int) { return false; }
void TrayHost::show_menu(int, int, int) {}
void TrayHost::destroy_menu() {}
bool TrayHost::add_icon(const TrayImage&, const char*) { return false; }
void TrayHost::remove_icon() {}
bool TrayHost::cursor_position(int*, int*) { return false; }
void TrayHost::post_command(int) {}
void TrayHost::run(TrayEvents&) {}
void TrayHost::close() {}

}  // namespace orva
