// The program's own resources that the tray uses: icon 101, menu 104 and string 1.
#ifndef ORVA_SERVER_TRAY_RESOURCES_H
#define ORVA_SERVER_TRAY_RESOURCES_H

#include "platform/tray_host.h"
#include "server/tray_resource_ids.h"

namespace orva {

// String 1: the start of the tooltip.
constexpr const char* kTrayTitle = ORVA_TRAY_TITLE;
constexpr int kTrayIconResource = ORVA_TRAY_ICON_RESOURCE;
constexpr int kTrayMenuResource = ORVA_TRAY_MENU_RESOURCE;

// Menu 104, popup "tray": "&Service Manager", a separator, "&Stop", "&Terminate".
constexpr int kTrayMenuCount = 4;
extern const TrayMenuItem kTrayMenu[kTrayMenuCount];

// Icon 101: a blue tile with a white price line that runs on in orange, the forecast. Drawn once,
// on first use; lives as long as the process.
const TrayImage& tray_icon_image();

}  // namespace orva

#endif  // ORVA_SERVER_TRAY_RESOURCES_H
