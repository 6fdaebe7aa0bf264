// The controller window: the server's address (read-only), a Stop button and the solvers in three
// lists by the kind of result they produce. Everything here runs on the main thread.
#ifndef ORVA_SERVER_CONTROLLER_WINDOW_H
#define ORVA_SERVER_CONTROLLER_WINDOW_H

#include <atomic>
#include <memory>

class Fl_Browser;
class Fl_Button;
class Fl_Group;
class Fl_Input;
class Fl_Tabs;
class Fl_Value_Input;
class Fl_Window;

namespace orva {

// One per process. The window owns every widget; destroying the controller hides the window
// and deletes it with all of them.
struct Controller {
  Fl_Window* window = nullptr;  // its user data points at this record
  Fl_Tabs* tabs = nullptr;
  Fl_Group* server_tab = nullptr;
  Fl_Input* host = nullptr;
  Fl_Value_Input* port = nullptr;
  Fl_Button* stop = nullptr;
  Fl_Button* restart = nullptr;  // inactive
  Fl_Group* algorithms_tab = nullptr;
  Fl_Browser* predictors = nullptr;
  Fl_Browser* filters = nullptr;
  Fl_Browser* targets = nullptr;
  Fl_Button* hide = nullptr;
  int stop_request = 1;        // -1 once Stop was pressed
  int visibility_request = 1;  // 1 whenever shown; -1 once Hide was pressed or the frame closed

  Controller() = default;
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;
};

// Builds the widget tree, not shown, with `host` in the host field (insertion point and mark at
// its end) and `port` in the port field. Needs a display.
std::unique_ptr<Controller> build_controller(const char* host, int port);

// Appends every solver of the solver library to "Predictors" (longest forecast above 0),
// "Filters" (0) or "Targets" (below 0); a solver whose name cannot be fetched is left out.
void fill_solver_lists(Controller& controller);

// One controller pass: while the window is shown, lets the toolkit handle its events for at most
// 0.0001 s, writes `show_flag` from the visibility request and hides the window when that is
// off; while it is hidden, shows it when `show_flag` is set. True when Stop was pressed.
bool run_controller_pass(Controller& controller, std::atomic<bool>& show_flag);

}  // namespace orva

#endif  // ORVA_SERVER_CONTROLLER_WINDOW_H
