// The tray's commands: the menu items, the registered messages and the icon's double-click all
// reach the server through `tray_dispatch`, on the tray thread.
#ifndef ORVA_SERVER_TRAY_COMMANDS_H
#define ORVA_SERVER_TRAY_COMMANDS_H

#include "server/tray_resource_ids.h"

namespace orva {

constexpr int kCommandStop = ORVA_COMMAND_STOP;                       // "&Stop"
constexpr int kCommandServiceManager = ORVA_COMMAND_SERVICE_MANAGER;  // "&Service Manager"
constexpr int kCommandTerminate = ORVA_COMMAND_TERMINATE;             // "&Terminate"

// 40003 asks for the controller window (the serve loop shows it at its next pass); 40001 sends
// the server a "Server-Stop" request and returns when it has answered; 40004 ends the process at
// once with exit code 0, running none of the shutdown. Any other command does nothing.
void tray_dispatch(int command);

}  // namespace orva

#endif  // ORVA_SERVER_TRAY_COMMANDS_H
