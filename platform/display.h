// Whether a graphical display can be reached. Without one the server runs headless: nothing may
// ask a window toolkit to open a display that is not there.
#ifndef ORVA_PLATFORM_DISPLAY_H
#define ORVA_PLATFORM_DISPLAY_H

namespace orva {

bool display_available();

}  // namespace orva

#endif  // ORVA_PLATFORM_DISPLAY_H
