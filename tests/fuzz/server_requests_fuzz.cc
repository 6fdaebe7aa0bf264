// Fuzz target: the server's request handling. Each input is the bytes of one connection (HTTP
// request and all); it is served by the same steps as the server's (the transfer steps with the
// crew lent to the serving context, the caller check, the serve step, the generated dispatch and
// the service functions), against a small deterministic solver library.
#include <cstddef>
#include <cstdint>

#include "contract/crew.h"
#include "contract/endpoint.h"
#include "contract/transfer.h"
#include "server/caller_check.h"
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
    orva::install_caller_check(c);
    // The server's crew, lent for the life of the process as the serve loop lends it.
    static orva::Crew crew(orva::Crew::kMostHelpers);
    orva::lend_crew(c, &crew);
    return c;
  }();
  return ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  struct soap* ctx = serving_context();
  if (!orva_fuzz::attach(ctx, data, size)) return 0;
  orva::serve_request(ctx);
  orva_fuzz::detach(ctx);
  soap_destroy(ctx);
  soap_end(ctx);
  return 0;
}
