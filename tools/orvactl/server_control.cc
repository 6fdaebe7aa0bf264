#include "tools/orvactl/server_control.h"

#include <memory>

#include "contract/endpoint.h"
#include "contract/orva_soap.h"
#include "contract/standard_streams.h"

namespace orvactl {
namespace {

using ServerCall = int (*)(struct soap*, const char*, const char*, int, bool*);

// One exchange of `call` with `address` in a context of its own; its boolean answer.
bool ask(ServerCall call, const std::string& address) {
  auto names = std::make_unique<orva::ServiceNamespaces>();
  orva::bind_service_namespaces(names.get(), address.c_str());
  auto context = std::make_unique<struct soap>();
  orva::endpoint_setup(context.get(), names.get());
  // An address without a host would otherwise send the request to standard output.
  orva::keep_off_standard_streams(context.get(), names->endpoint);
  bool answer = false;
  const bool ok = call(context.get(), names->endpoint, nullptr, 0, &answer) == SOAP_OK && answer;
  soap_destroy(context.get());
  soap_end(context.get());
  return ok;
}

}  // namespace

bool server_answers(const std::string& address) {
  return ask(soap_call_Orva__Server_IsActive, address);
}

bool server_stop(const std::string& address) { return ask(soap_call_Orva__Server_Stop, address); }

}  // namespace orvactl
