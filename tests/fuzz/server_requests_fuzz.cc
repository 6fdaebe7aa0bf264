// Fuzz target: the server's request handling. Each input is the bytes of one connection (HTTP
// request and all); it is served by the same serve step, generated dispatch and service
// functions as the server, against a small deterministic solver library.
#include <cstddef>
#include <cstdint>

#include "contract/endpoint.h"
#include "server/serve_request.h"
#include "server/server_state.h"
#include "tests/fuzz/byte_stream.h"

namespace {

struct soap* serving_context() {
  static struct soap* ctx = [] {
    orva::bind_server_namespaces();
    auto* c = new struct soap;
    orva::endpoint_setup(c, orva::server_namespaces());
    c->fseterror = orva::set_fault_text;
    return c;
  }();
  return ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  struct soap* ctx = serving_context();
  orva_fuzz::ByteStream in{data, size};
  orva_fuzz::attach(ctx, &in);
  orva::serve_request(ctx);
  soap_destroy(ctx);
  soap_end(ctx);
  return 0;
}
