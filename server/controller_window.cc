/*
 * Keeps the widget tree and the server's serve loop apart through a few request fields. The button
 * and frame callbacks only store -1 in the controller record, which they reach through the
 * window's user data; run_controller_pass reads those fields after pumping the toolkit and does
 * the hiding or reports the stop. The tree has to be built before the lists are filled or a pass
 * is run. Filling appends without clearing, so a second fill would list every solver twice.
 */
#include "server/controller_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstring>
#include <vector>

#include "solver/nx_solver.h"
#include "solver/solver_kind.h"

namespace orva {
namespace {

constexpr const char* kWindowTitle = "Orva Vavarira Duvara";
// Passes run between two connections on the serving thread, so a longer wait here delays the next
// accept.
constexpr double kPassWaitSeconds = 0.0001;

Controller* controller_of(Fl_Widget* widget) {
  return static_cast<Controller*>(widget->window()->user_data());
}

void on_stop(Fl_Widget* button, void*) { controller_of(button)->stop_request = -1; }

void on_hide(Fl_Widget* button, void*) { controller_of(button)->visibility_request = -1; }

// Closing the window from its frame (or with Escape) hides it as Hide does.
void on_close(Fl_Widget* window, void*) {
  // Reads the record directly: window() gives the enclosing window, which is null for a top-level
  // one, so controller_of cannot be used here.
  static_cast<Controller*>(window->user_data())->visibility_request = -1;
}

Fl_Browser* make_list(int x, const char* label) {
  auto* list = new Fl_Browser(x, 62, 190, 178, label);
  list->type(FL_NORMAL_BROWSER);  // a plain list, nothing to select
  list->box(FL_PLASTIC_UP_BOX);
  list->align(FL_ALIGN_TOP_LEFT);
  list->format_char(0);  // solver names are shown as they are, whatever they start with
  return list;
}

Fl_Button* make_button(int x, int y, const char* label) {
  auto* button = new Fl_Button(x, y, 95, 25, label);
  button->box(FL_PLASTIC_UP_BOX);
  return button;
}

}  // namespace

Controller::~Controller() {
  if (!window) return;
  window->hide();
  delete window;  // deletes every widget in it
}

std::unique_ptr<Controller> build_controller(const char* host, int port) {
  auto c = std::make_unique<Controller>();
  c->window = new Fl_Window(636, 306, kWindowTitle);
  // The record lives on the heap, so this pointer stays valid when the unique_ptr is moved to the
  // caller.
  c->window->user_data(c.get());
  c->window->callback(on_close);
  c->window->xclass("orvahost");

  // Each group becomes the current parent when constructed and stays so until its end(), so
  // creation order decides ownership. Coordinates are relative to the window, not to the group.
  c->tabs = new Fl_Tabs(10, 10, 615, 245);
  c->server_tab = new Fl_Group(10, 35, 615, 220, "Server");
  auto* frame = new Fl_Group(25, 50, 380, 45);
  frame->box(FL_PLASTIC_DOWN_FRAME);
  c->host = new Fl_Input(70, 60, 190, 25, "host:");
  c->host->box(FL_PLASTIC_DOWN_BOX);
  c->host->deactivate();
  c->port = new Fl_Value_Input(310, 60, 80, 25, "port:");
  c->port->box(FL_PLASTIC_DOWN_BOX);
  c->port->range(1000, 32000);
  c->port->deactivate();
  // Without this end() the Stop and Restart buttons would become children of the frame.
  frame->end();
  c->stop = make_button(520, 50, "Stop");
  c->stop->callback(on_stop);
  c->restart = make_button(520, 85, "Restart");
  c->restart->deactivate();
  c->server_tab->end();

  c->algorithms_tab = new Fl_Group(10, 35, 615, 220, "Algorithms");
  c->algorithms_tab->hide();
  c->predictors = make_list(20, "Predictors");
  c->filters = make_list(220, "Filters");
  c->targets = make_list(420, "Targets");
  c->algorithms_tab->end();
  c->tabs->end();
  c->tabs->value(c->server_tab);

  c->hide = make_button(530, 270, "Hide");
  c->hide->callback(on_hide);
  c->window->end();

  c->host->value(host);
  const int end = static_cast<int>(std::strlen(host));
  c->host->position(end, end);
  c->port->value(port);
  return c;
}

void fill_solver_lists(Controller& c) {
  // At least 1, so that the terminator written at size - 1 stays inside the buffer.
  const int size = std::max(1, NXMaxSolverName());
  std::vector<char> name(static_cast<size_t>(size));
  for (int i = 0; i < NXNumSolvers(); ++i) {
    if (NXGetSolverName(i, name.data(), size) != 1) continue;
    // Must precede the lookup and add() below, which both read the name as a C string.
    name[size - 1] = '\0';
    const SolverKind kind = solver_kind(NXSolverMaxForecastLen(name.data()));
    Fl_Browser* list = kind == SolverKind::kPredictor ? c.predictors
                       : kind == SolverKind::kFilter  ? c.filters
                                                      : c.targets;
    list->add(name.data());
  }
}

bool run_controller_pass(Controller& c, std::atomic<bool>& show_flag) {
  if (c.window->shown()) {
    Fl::wait(kPassWaitSeconds);  // button callbacks run here
    // While the window is shown the request decides, and a value stored in the flag elsewhere is
    // overwritten. After Hide, -1 > 0 is false, so the flag clears and later passes leave the
    // window hidden until the flag is set again.
    show_flag = c.visibility_request > 0;
    if (!show_flag) {
      c.window->hide();
      Fl::flush();  // the toolkit is not pumped while hidden: send the hide to the display now
    }
    // Tested after the hide, so a Stop handled in the same wait as a Hide is still reported.
    if (c.stop_request < 0) return true;
  } else if (show_flag) {
    // Clears the -1 left by an earlier Hide, which would otherwise hide the window again on the
    // next pass.
    c.visibility_request = 1;
    c.window->show();
    Fl::flush();
  }
  return false;
}

}  // namespace orva
