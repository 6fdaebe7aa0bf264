// orvactl tray show|stop|terminate: sends the server's tray window one of its registered
// messages, as any program of the same desktop can.
#ifndef ORVA_TOOLS_ORVACTL_TRAY_COMMAND_H
#define ORVA_TOOLS_ORVACTL_TRAY_COMMAND_H

#include "tools/orvactl/command.h"

namespace orvactl {

extern const char* const kTraySynopsis;
extern const char* const kTraySummary;
extern const char* const kTrayHelp;

// Exit codes: 0 sent, 1 no display or no server tray window on it, 2 usage.
int run_tray(const Invocation& invocation);

}  // namespace orvactl

#endif  // ORVA_TOOLS_ORVACTL_TRAY_COMMAND_H
