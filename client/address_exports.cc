// The three address functions of the library.
#include "client/liveness.h"
#include "client/orva_link.h"
#include "client/server_address.h"
#include "platform/load_hook.h"

extern "C" {

ORVA_LINK_API const char* OrvaServerAddress(void) {
  orva::library_entered();
  return orva::link::server_address();
}

ORVA_LINK_API void OrvaServerSetAddress(const char* address) {
  orva::library_entered();
  try {
    orva::link::set_server_address(address);
  } catch (...) {
    // The address lock failed: the previous address stays.
  }
}

ORVA_LINK_API bool OrvaServerIsActive(const char* endpoint) {
  orva::library_entered();
  return orva::link::liveness_check(endpoint);
}

}  // extern "C"
