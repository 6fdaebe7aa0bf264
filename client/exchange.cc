#include "client/exchange.h"

#include "client/server_address.h"
#include "client/standard_streams.h"
#include "contract/endpoint.h"
#include "contract/orva_soap.h"

namespace orva::link {

Exchange::Exchange() : names_(new ServiceNamespaces) {
  bind_to_server_address(names_.get());
  set_up();
}

Exchange::Exchange(const char* endpoint) : names_(new ServiceNamespaces) {
  bind_service_namespaces(names_.get(), endpoint);
  set_up();
}

void Exchange::set_up() {
  context_ = new struct soap;
  endpoint_setup(context_, names_.get());
  keep_off_standard_streams(context_, names_->endpoint);
}

Exchange::~Exchange() {
  soap_destroy(context_);
  soap_end(context_);
  delete context_;  // closes the connection and detaches the context
}

}  // namespace orva::link
