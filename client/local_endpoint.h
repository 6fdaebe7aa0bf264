// Whether an endpoint address names a server on this machine.
#ifndef ORVA_CLIENT_LOCAL_ENDPOINT_H
#define ORVA_CLIENT_LOCAL_ENDPOINT_H

namespace orva::link {

// True when the host of `endpoint` ("http://HOST:PORT...") is "localhost" (letter case aside), an
// address of 127.0.0.0/8 or [::1]; false for any other host, or no endpoint.
bool names_this_machine(const char* endpoint) noexcept;

// The port of `endpoint` ("http://HOST:PORT..."): the one it names, 80 when it names none, -1
// when it names one that is no port.
int endpoint_port(const char* endpoint) noexcept;

}  // namespace orva::link

#endif  // ORVA_CLIENT_LOCAL_ENDPOINT_H
