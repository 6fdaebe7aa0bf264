// Internal to the platform layer: the system's socket layer, started before the first socket
// call of the process (once; later calls return at once).
#ifndef ORVA_PLATFORM_SOCKET_STARTUP_H
#define ORVA_PLATFORM_SOCKET_STARTUP_H

namespace orva {

void start_sockets();

}  // namespace orva

#endif  // ORVA_PLATFORM_SOCKET_STARTUP_H
