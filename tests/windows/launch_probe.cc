// Started by the launch test: writes "launched" into launched.txt in its own folder and exits.
// It takes no arguments, as the launch passes none.
#include <fstream>
#include <string>

#include "platform/program_path.h"

int main() {
  char self[orva::kProgramPathCapacity];
  if (!orva::current_program_path(self, sizeof self)) return 1;
  std::string folder(self);
  folder.erase(folder.find_last_of("\\/") + 1);
  std::ofstream(folder + "launched.txt") << "launched";
  return 0;
}
