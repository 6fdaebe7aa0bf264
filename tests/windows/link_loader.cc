// Loads OrvaLink.dll (from this program's folder) the way a program that loads it at run time
// does, and then, with the argument "call", calls NXNumSolvers and prints its result; without
// it, only waits a while with the library loaded and exits.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/dynamic_library.h"
#include "platform/program_path.h"
#include "solver/nx_api.h"

int main(int argc, char** argv) {
  char self[orva::kProgramPathCapacity];
  if (!orva::current_program_path(self, sizeof self)) return 2;
  std::string path(self);
  path.erase(path.find_last_of("\\/") + 1);
  path += "OrvaLink.dll";
  std::string error;
  void* library = orva::library_open(path.c_str(), &error);
  if (!library) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  if (argc > 1 && std::strcmp(argv[1], "call") == 0) {
    using Count = int(NX_CALL*)();
    const auto count = reinterpret_cast<Count>(orva::library_function(library, "NXNumSolvers"));
    if (!count) return 2;
    std::printf("%d solvers\n", count());
  } else {
    // Long enough for a launch at load to have been made (the load-time sequence launches at
    // once and then waits one second).
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }
  orva::library_close(library);
  return 0;
}
