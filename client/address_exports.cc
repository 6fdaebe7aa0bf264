// The three address functions of the library.
#include "client/liveness.h"
#include "client/orva_link.h"
#include "client/server_address.h"

extern "C" {

ORVA_LINK_API const char* OrvaServerAddress(void) { return orva::link::server_address(); }

ORVA_LINK_API void OrvaServerSetAddress(const char* address) {
  try {
    orva::link::set_server_address(address);
  } catch (...) {
    // The address lock failed: the previous address stays.
  }
}

ORVA_LINK_API bool OrvaServerIsActive(const char* endpoint) {
  return orva::link::liveness_check(endpoint);
}

}  // extern "C"
