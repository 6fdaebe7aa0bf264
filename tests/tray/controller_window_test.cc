// The controller window built in-process on a private display: its widget tree (sizes, labels,
// boxes, states), the solver lists by kind, and the show and hide rules of the controller pass.
// The same test runs on Windows (under Wine), where the toolkit reaches the desktop by itself
// and the scripted fake solver library is linked into the program.
// clang-format off
// The test framework comes before the X headers, whose macros would break it.
#include <gtest/gtest.h>
// clang-format on

#include "server/controller_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "solver/nx_solver.h"
#include "tests/core/temp_folder.h"
#if !defined(_WIN32)
#include "tests/tray/x_session.h"
#endif

namespace orva {
namespace {

using orva_test::TempFolder;

// Gives an empty string for a file that cannot be opened. Binary mode leaves line ends as they
// were written, so a search that includes "\n" sees the real bytes.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces a value that is already set. An empty value differs by platform: _putenv_s removes the
// variable, setenv keeps it with an empty value.
void set_variable(const char* name, const std::string& value) {
#if defined(_WIN32)
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

// Why the window tests cannot run here ("" when they can).
std::string missing_tools() {
#if defined(_WIN32)
  return "";
#else
  return orva_test::missing_window_tools(false);
#endif
}

// Every kind of solver, one whose name starts with the list's format character, and a target
// at the last index.
const char* kScript =
    "solver Alpha 12 1 3 1000 1 1 1 1 16 64\n"
    "solver Beta 0 0 3 1000 1 1 1 1 16 64\n"
    "solver Gamma -1 0 3 1000 1 1 1 1 16 64\n"
    "solver Delta 3 1 3 1000 1 1 1 1 16 64\n"
    "solver @Epsilon 0 0 3 1000 1 1 1 1 16 64\n"
    "solver Zeta -5 0 3 1000 1 1 1 1 16 64\n";

// Fl_Browser counts its lines from 1, hence the loop bounds. text() returns a line as stored, with
// format characters such as "@" still in it.
std::vector<std::string> lines(Fl_Browser* list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list->size(); ++i) out.push_back(list->text(i));
  return out;
}

// The folder and the display last for the whole suite, while the controller, the flag and the last
// result are new for each test.
class ControllerWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without the tools files_ and x_ stay null. SetUp then skips each test, and the deletes in
    // TearDownTestSuite do nothing on null.
    if (!missing_tools().empty()) return;
    files_ = new TempFolder;
    files_->write("fake.script", kScript);
    set_variable("ORVA_FAKE_SCRIPT", file("fake.script"));
    set_variable("ORVA_FAKE_LOG", file("fake.log"));
#if !defined(_WIN32)
    x_ = new orva_test::XSession;
    // FLTK ends the program when it cannot open a display, so a failed Xvfb must not reach
    // fl_open_display(). SetUp reports the failure instead.
    if (!x_->ok()) return;
    // Must come before fl_open_display(), which takes the display's name from this variable.
    setenv("DISPLAY", x_->name().c_str(), 1);
    fl_open_display();
#endif
  }
  static void TearDownTestSuite() {
#if !defined(_WIN32)
    if (fl_display) fl_close_display();  // before its display server goes
    delete x_;
#endif
    delete files_;
  }

  void SetUp() override {
    const std::string missing = missing_tools();
    // Skipping returns from SetUp and keeps the test body from running, so no test uses the null
    // c_. The assertion below has the same effect.
    if (!missing.empty()) GTEST_SKIP() << missing;
#if !defined(_WIN32)
    ASSERT_TRUE(x_ && x_->ok()) << "Xvfb did not start";
#endif
    c_ = build_controller("localhost", 18041);
  }

  // Valid only once SetUpTestSuite has made the folder, since files_ is dereferenced unchecked.
  static std::string file(const char* name) { return files_->path() + "/" + name; }

  // One controller pass with the test's show-controller flag.
  void pass() { last_ = run_controller_pass(*c_, flag_); }

  static TempFolder* files_;
#if !defined(_WIN32)
  static orva_test::XSession* x_;
#endif
  std::unique_ptr<Controller> c_;
  std::atomic<bool> flag_{false};
  // What the latest pass returned: true once Stop was pressed, false in the other cases tested
  // here.
  bool last_ = false;
};

TempFolder* ControllerWindowTest::files_ = nullptr;
#if !defined(_WIN32)
orva_test::XSession* ControllerWindowTest::x_ = nullptr;
#endif

TEST_F(ControllerWindowTest, WidgetTreeIsAsDrawn) {
  Fl_Window* w = c_->window;
  EXPECT_EQ(w->w(), 636);
  EXPECT_EQ(w->h(), 306);
  EXPECT_STREQ(w->label(), "Orva Vavarira Duvara");
  EXPECT_EQ(w->user_data(), c_.get());
  EXPECT_FALSE(w->shown()) << "built hidden";

  // One row per widget. Positions count from the window's corner, not the parent's, because FLTK
  // groups have no origin of their own: the tabs start at y 10, and their pages at y 35 with
  // height 220 reach the same bottom edge, 255.
  struct Expect {
    const char* what;
    Fl_Widget* widget;
    Fl_Group* parent;
    int x, y, w, h;
    const char* label;
    Fl_Boxtype box;  // FL_NO_BOX: not checked
    bool active;
  };
  // The frame is reached through the host field. The host row's parent check therefore holds by
  // construction, while the rows for the port and for the frame itself do test the nesting.
  Fl_Group* frame = c_->host->parent();
  const Expect expected[] = {
      {"tabs", c_->tabs, w, 10, 10, 615, 245, nullptr, FL_NO_BOX, true},
      {"server tab", c_->server_tab, c_->tabs, 10, 35, 615, 220, "Server", FL_NO_BOX, true},
      {"address frame", frame, c_->server_tab, 25, 50, 380, 45, nullptr, FL_PLASTIC_DOWN_FRAME,
       true},
      {"host", c_->host, frame, 70, 60, 190, 25, "host:", FL_PLASTIC_DOWN_BOX, false},
      {"port", c_->port, frame, 310, 60, 80, 25, "port:", FL_PLASTIC_DOWN_BOX, false},
      {"stop", c_->stop, c_->server_tab, 520, 50, 95, 25, "Stop", FL_PLASTIC_UP_BOX, true},
      {"restart", c_->restart, c_->server_tab, 520, 85, 95, 25, "Restart", FL_PLASTIC_UP_BOX,
       false},
      {"algorithms tab", c_->algorithms_tab, c_->tabs, 10, 35, 615, 220, "Algorithms", FL_NO_BOX,
       true},
      {"predictors", c_->predictors, c_->algorithms_tab, 20, 62, 190, 178, "Predictors",
       FL_PLASTIC_UP_BOX, true},
      {"filters", c_->filters, c_->algorithms_tab, 220, 62, 190, 178, "Filters", FL_PLASTIC_UP_BOX,
       true},
      {"targets", c_->targets, c_->algorithms_tab, 420, 62, 190, 178, "Targets", FL_PLASTIC_UP_BOX,
       true},
      {"hide", c_->hide, w, 530, 270, 95, 25, "Hide", FL_PLASTIC_UP_BOX, true},
  };
  for (const Expect& e : expected) {
    // Fatal, because the checks below dereference the widget.
    ASSERT_NE(e.widget, nullptr) << e.what;
    EXPECT_EQ(e.widget->parent(), e.parent) << e.what;
    EXPECT_EQ(e.widget->x(), e.x) << e.what;
    EXPECT_EQ(e.widget->y(), e.y) << e.what;
    EXPECT_EQ(e.widget->w(), e.w) << e.what;
    EXPECT_EQ(e.widget->h(), e.h) << e.what;
    if (e.label) {
      EXPECT_STREQ(e.widget->label(), e.label) << e.what;
    } else {
      EXPECT_EQ(e.widget->label(), nullptr) << e.what;
    }
    if (e.box != FL_NO_BOX) {
      EXPECT_EQ(e.widget->box(), e.box) << e.what;
    }
    // active() reads the widget's own flag and ignores its parents. Being hidden does not matter
    // either, so the "Algorithms" page counts as active although it is not visible.
    EXPECT_EQ(e.widget->active() != 0, e.active) << e.what;
  }
  // Creation order within each group.
  EXPECT_EQ(w->children(), 2);
  EXPECT_EQ(w->child(0), c_->tabs);
  EXPECT_EQ(w->child(1), c_->hide);
  EXPECT_EQ(c_->tabs->children(), 2);
  EXPECT_EQ(c_->tabs->child(0), c_->server_tab);
  EXPECT_EQ(c_->tabs->child(1), c_->algorithms_tab);
  // Fatal, because child(2) is read below and child() does not check its index.
  ASSERT_EQ(c_->server_tab->children(), 3);
  EXPECT_EQ(c_->server_tab->child(0), frame);
  EXPECT_EQ(c_->server_tab->child(1), c_->stop);
  EXPECT_EQ(c_->server_tab->child(2), c_->restart);
  EXPECT_EQ(frame->children(), 2);
  EXPECT_EQ(c_->algorithms_tab->children(), 3);

  // "Server" is the selected tab; "Algorithms" starts hidden.
  EXPECT_EQ(c_->tabs->value(), c_->server_tab);
  EXPECT_FALSE(c_->algorithms_tab->visible());

  EXPECT_STREQ(c_->host->value(), "localhost");
  // "localhost" has 9 characters. With position and mark equal, no text is selected.
  EXPECT_EQ(c_->host->position(), 9) << "insertion point at the end";
  EXPECT_EQ(c_->host->mark(), 9) << "mark at the end";
  EXPECT_EQ(c_->port->value(), 18041);
  EXPECT_EQ(c_->port->minimum(), 1000);
  EXPECT_EQ(c_->port->maximum(), 32000);

  for (Fl_Browser* list : {c_->predictors, c_->filters, c_->targets}) {
    EXPECT_EQ(list->type(), FL_NORMAL_BROWSER) << list->label() << ": no selection";
    // Top-left alignment without the inside flag puts the label above the box, which is why the
    // lists start at y 62, some way below the page's top at 35.
    EXPECT_EQ(list->align(), FL_ALIGN_TOP_LEFT) << list->label();
    EXPECT_EQ(list->size(), 0) << list->label() << ": empty before the fill";
  }
  // 1 is the resting value of both requests. A press of Stop turns its request to -1, as
  // StopEndsTheLoopInTheSamePass shows.
  EXPECT_EQ(c_->stop_request, 1);
  EXPECT_EQ(c_->visibility_request, 1);
}

// The first number after a name in kScript goes with its list: 12 and 3 are predictors, 0 is a
// filter, -1 and -5 are targets. Within a list the script's order is kept.
TEST_F(ControllerWindowTest, ListsTakeEverySolverByKind) {
  ASSERT_EQ(NXNumSolvers(), 6) << "the scripted fake solver library must come first on "
                                  "LD_LIBRARY_PATH (the fake-core folder of the build tree)";
  // Emptied just before the fill, so that the calls found below come from the fill and not from
  // earlier work.
  files_->write("fake.log", "");
  fill_solver_lists(*c_);
  EXPECT_EQ(lines(c_->predictors), (std::vector<std::string>{"Alpha", "Delta"}));
  // "@Epsilon" must be stored unchanged, with no escape added in front of the format character.
  EXPECT_EQ(lines(c_->filters), (std::vector<std::string>{"Beta", "@Epsilon"}));
  EXPECT_EQ(lines(c_->targets), (std::vector<std::string>{"Gamma", "Zeta"}));
  const std::string log = read_file(file("fake.log"));
  // Index 5 is the target at the end, which a loop that stops one short would miss. The line end
  // in the pattern keeps 260 from matching a longer number.
  for (int i = 0; i < 6; ++i) {
    const std::string call = "NXGetSolverName " + std::to_string(i) + " 260\n";
    EXPECT_NE(log.find(call), std::string::npos) << "index " << i << " fetched\n" << log;
  }
  // Index 6 equals the solver count, so a request for it would mean the loop ran one too far.
  EXPECT_EQ(log.find("NXGetSolverName 6 "), std::string::npos) << log;
}

TEST_F(ControllerWindowTest, PassDoesNothingWhileHiddenAndNotAsked) {
  pass();
  EXPECT_FALSE(last_);
  EXPECT_FALSE(c_->window->shown());
  EXPECT_FALSE(flag_);
}

TEST_F(ControllerWindowTest, AskedForItIsShownAndStaysShown) {
  flag_ = true;
  // Showing the window has to reset this to 1. A leftover -1 would otherwise hide the window again
  // at once.
  c_->visibility_request = -1;  // a Hide of an earlier showing
  pass();
  EXPECT_TRUE(c_->window->shown());
  EXPECT_EQ(c_->visibility_request, 1);
  // The flag stays true while the window is up, so repeated passes must accept a window that is
  // already shown.
  for (int i = 0; i < 5; ++i) pass();
  EXPECT_TRUE(c_->window->shown());
  EXPECT_TRUE(flag_);
  EXPECT_FALSE(last_);
}

// Both cases use the same controller, so the second round also proves that a hidden window can be
// shown again.
TEST_F(ControllerWindowTest, HideAndFrameCloseHideUntilAskedAgain) {
  struct Case {
    const char* what;
    Fl_Widget* (*source)(Controller&);
  } cases[] = {
      {"Hide", [](Controller& c) -> Fl_Widget* { return c.hide; }},
      {"frame close", [](Controller& c) -> Fl_Widget* { return c.window; }},
  };
  for (const Case& k : cases) {
    flag_ = true;
    pass();
    ASSERT_TRUE(c_->window->shown()) << k.what;
    // Runs the callback directly, without a mouse event. For a window it is the callback FLTK runs
    // when the frame's close button is used.
    k.source(*c_)->do_callback();
    pass();
    EXPECT_FALSE(c_->window->shown()) << k.what << ": hidden in the same pass";
    // Hiding must clear the flag too, or the next pass would show the window again.
    EXPECT_FALSE(flag_) << k.what;
    EXPECT_FALSE(last_) << k.what;
    for (int i = 0; i < 5; ++i) pass();
    EXPECT_FALSE(c_->window->shown()) << k.what << ": it does not come back";
  }
}

TEST_F(ControllerWindowTest, StopEndsTheLoopInTheSamePass) {
  flag_ = true;
  pass();
  ASSERT_TRUE(c_->window->shown());
  c_->stop->do_callback();
  // The callback only records the request. The loop learns of it from the result of the next pass.
  EXPECT_EQ(c_->stop_request, -1);
  pass();
  EXPECT_TRUE(last_);
}

TEST_F(ControllerWindowTest, RestartHasNoEffect) {
  flag_ = true;
  pass();
  // do_callback() does not look at the active state, so the callback runs even though the button
  // is built inactive.
  c_->restart->do_callback();
  pass();
  EXPECT_FALSE(last_);
  EXPECT_TRUE(c_->window->shown());
  EXPECT_EQ(c_->stop_request, 1);
}

}  // namespace
}  // namespace orva
