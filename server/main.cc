// OrvaHost: serves the forecast service of the solver library on localhost:18041.
//
// Start-up registers the program's path for the client library, makes sure that only one server
// runs, opens the solver folder, builds the controller, binds the port, starts the tray and ping
// threads and serves on the main thread until told to stop. Command-line arguments are ignored.
//
// Exit codes: 0 after a normal stop or when the solver library has no solvers; 1 when another
// server already runs; 2 when the port cannot be bound.
#include <string>

#include "contract/endpoint.h"
#include "contract/orva_soap.h"
#include "platform/display.h"
#include "platform/instance_lock.h"
#include "platform/process_setup.h"
#include "platform/program_entry.h"
#include "platform/program_path.h"
#include "platform/settings_store.h"
#include "server/controller.h"
#include "server/serve_loop.h"
#include "server/server_state.h"
#include "server/tray.h"
#include "solver/nx_solver.h"

namespace {

constexpr const char* kMutexPrefix = "VadereMutex";
constexpr const char* kSolverFolder = "ModelDrv";
// Memory that one request frees stays with the process up to this much, for the next request,
// instead of going back to the system after every answer and being faulted in anew.
constexpr int kKeptFreeBytes = 16 << 20;

// The serving context: set up once at start, released on every way out of main.
struct ServingContext {
  struct soap ctx;
  ServingContext() { orva::endpoint_setup(&ctx, orva::server_namespaces()); }
  ~ServingContext() {
    soap_destroy(&ctx);
    soap_end(&ctx);
    soap_done(&ctx);
  }
  ServingContext(const ServingContext&) = delete;
  ServingContext& operator=(const ServingContext&) = delete;
};

void register_program_path() {
  char path[orva::kProgramPathCapacity];
  if (orva::current_program_path(path, sizeof path))
    orva::settings_write_string(orva::kServerKey, orva::kServerPathValue, path);
}

}  // namespace

int orva::program_main() {
  // Before any other thread exists; from here on no exchange ends the process when a peer closes
  // early.
  orva::prepare_server_process(kKeptFreeBytes);

  // The live namespace table is bound once, before any other thread exists.
  orva::bind_server_namespaces();

  register_program_path();

  ServingContext serving;

  const std::string mutex_name = std::string(kMutexPrefix) + orva::endpoint_address();
  if (orva::acquire_instance_lock(mutex_name.c_str()) == orva::InstanceLockResult::kHeldElsewhere)
    return 1;

  NXOpenSolverPath(kSolverFolder);
  if (NXNumSolvers() == 0) return 0;

  const bool with_display = orva::display_available();
  orva::controller_build(with_display);
  orva::controller_pump();
  orva::controller_fill_lists();

  if (!orva::bind_server(&serving.ctx)) {
    orva::controller_destroy();
    NXCloseSolverPath(nullptr);
    return 2;
  }
  orva::tray_start(orva::endpoint_address(), with_display);
  orva::start_ping_thread();
  orva::run_serve_loop(&serving.ctx);

  orva::tray_close();
  orva::controller_destroy();
  NXCloseSolverPath(nullptr);
  return 0;
}
