// Windows names no pipe by a file path that an ordinary open would wait on: nothing to hold.
#include "platform/named_pipe.h"

namespace orva {

PipeHold::PipeHold(const std::string&) {}

PipeHold::~PipeHold() {}

bool PipeHold::wait_for_data(int) const { return true; }

}  // namespace orva
