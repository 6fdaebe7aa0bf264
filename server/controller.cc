// The process's controller window as the serve loop sees it. Without a display nothing is built,
// the toolkit is never asked for a display, and every call does nothing.
#include "server/controller.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <memory>

#include "contract/endpoint.h"
#include "server/controller_window.h"
#include "server/server_state.h"

namespace orva {
namespace {

constexpr double kStartPumpSeconds = 0.00001;

std::unique_ptr<Controller> g_controller;  // main thread only

}  // namespace

void controller_build(bool with_display) {
  if (!with_display) return;
#if !defined(WIN32)  // on Windows the toolkit reaches the desktop without being asked
  fl_open_display();
#endif
  g_controller = build_controller(kServerHost, kServerPort);
}

void controller_pump() {
  if (g_controller) Fl::wait(kStartPumpSeconds);
}

void controller_fill_lists() {
  if (g_controller) fill_solver_lists(*g_controller);
}

bool controller_pass() {
  return g_controller && run_controller_pass(*g_controller, g_show_controller);
}

void controller_destroy() { g_controller.reset(); }

}  // namespace orva
