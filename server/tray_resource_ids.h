// The numbers and texts of the tray's resources, shared by the C++ code and the Windows resource
// script (which the resource compiler preprocesses as C: plain macros only here).
#ifndef ORVA_SERVER_TRAY_RESOURCE_IDS_H
#define ORVA_SERVER_TRAY_RESOURCE_IDS_H

#define ORVA_TRAY_ICON_RESOURCE 101
#define ORVA_TRAY_MENU_RESOURCE 104
#define ORVA_TRAY_TITLE_STRING 1

#define ORVA_TRAY_TITLE "Orva Vavarira Duvara"

#define ORVA_COMMAND_STOP 40001
#define ORVA_COMMAND_SERVICE_MANAGER 40003
#define ORVA_COMMAND_TERMINATE 40004

#define ORVA_LABEL_SERVICE_MANAGER "&Service Manager"
#define ORVA_LABEL_STOP "&Stop"
#define ORVA_LABEL_TERMINATE "&Terminate"

#endif  // ORVA_SERVER_TRAY_RESOURCE_IDS_H
