#include "server/serve_loop.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "contract/crew.h"
#include "contract/endpoint.h"
#include "contract/orva_soap.h"
#include "contract/transfer.h"
#include "contract/wsdl.h"
#include "platform/listen_socket.h"
#include "platform/port_holder.h"
#include "platform/socket_io.h"
#include "platform/stream_socket.h"
#include "server/caller_check.h"
#include "server/controller.h"
#include "server/known_answers.h"
#include "server/serve_request.h"
#include "server/server_state.h"

namespace orva {
namespace {

constexpr const char* kIpv4Loopback = "127.0.0.1";

// HTTP GET: "/?wsdl" answers the service's WSDL and "/?xsd=soap-encoding" the SOAP encoding
// schema that it imports; anything else is not served.
int serve_get(struct soap* ctx) {
  const char* query = std::strchr(ctx->path, '?');
  const char* text = nullptr;
  std::size_t length = 0;
  if (query && soap_tag_cmp(query, "?wsdl") == 0) {
    text = kServiceWsdl;
    length = kServiceWsdlLength;
  } else if (query && soap_tag_cmp(query, "?xsd=soap-encoding") == 0) {
    text = kSoapEncodingSchema;
    length = kSoapEncodingSchemaLength;
  } else {
    return SOAP_GET_METHOD;
  }
  ctx->http_content = "text/xml; charset=utf-8";
  if (soap_response(ctx, SOAP_FILE) || soap_send_raw(ctx, text, length) || soap_end_send(ctx))
    return soap_closesock(ctx);
  return SOAP_OK;
}

// A fresh context for one exchange of the server with itself.
struct SelfCall {
  struct soap ctx;
  SelfCall() { endpoint_setup(&ctx, server_namespaces()); }
  ~SelfCall() {
    soap_destroy(&ctx);
    soap_end(&ctx);
    soap_done(&ctx);
  }
  SelfCall(const SelfCall&) = delete;
  SelfCall& operator=(const SelfCall&) = delete;
};

void ping_forever() {
  const char* address = endpoint_address();
  for (;;) {
    {
      SelfCall call;
      bool active = false;
      soap_call_Orva__Server_IsActive(&call.ctx, address, nullptr, 0, &active);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

bool bind_server(struct soap* ctx) {
  ctx->fget = serve_get;
  ctx->fseterror = set_fault_text;
  install_caller_check(ctx);
  ctx->bind_flags = listening_socket_option();
  TransferLimits limits;
  limits.wait_ms = kTransferMilliseconds;
  limits.receive_ms = kTransferMilliseconds;
  limits.send_ms = kTransferMilliseconds;
  set_transfer_limits(ctx, limits);
  // "localhost" is the loopback interface, which is two addresses where the machine has IPv6:
  // the server listens on both, so that a client reaches it whichever of them the name gives
  // first, and no other program can hold either one under the server's name.
  SOAP_SOCKET s = soap_bind(ctx, kIpv4Loopback, kServerPort, kBacklog);
  const char* failed_at = soap_valid_socket(s) ? nullptr : kIpv4Loopback;
  int error = ctx->errnum;
  if (!failed_at) {
    SocketHandle v6 = 0;
    switch (listen_on_ipv6_loopback(kServerPort, kBacklog, &v6, &error)) {
      case LoopbackListen::kListening:
        socket_accept_with_data(v6, kTransferMilliseconds / 1000);
        accept_also_from(ctx, v6);
        break;
      case LoopbackListen::kNoAddress:
        break;
      case LoopbackListen::kFailed:
        failed_at = "[::1]";
        ctx->fclosesocket(ctx, s);
        ctx->master = s = SOAP_INVALID_SOCKET;
        break;
    }
  }
  std::fprintf(stderr, "Socket connection successful %d\n", static_cast<int>(s));
  if (failed_at) {
    const std::string holder = loopback_port_holder(kServerPort);
    const std::string held = holder.empty() ? "" : " (the port is held by " + holder + ")";
    std::fprintf(stderr, "Cannot listen on %s:%d: %s%s\n", failed_at, kServerPort,
                 error ? socket_error_text(error) : "no such address", held.c_str());
    return false;
  }
  // A connection reaches the server with its first bytes, not before: the system keeps the
  // connections of silent clients until they write or the transfer time has passed.
  socket_accept_with_data(s, kTransferMilliseconds / 1000);
  return true;
}

void run_serve_loop(struct soap* ctx) {
  // The threads that write and read the large arrays of every request, started once.
  Crew crew(Crew::kMostHelpers);
  const CrewLoan loan(ctx, &crew);
  KnownAnswers answers;
  while (g_running) {
    if (soap_valid_socket(soap_accept(ctx))) {
      answers.serve(ctx);
    } else {
      // Nothing to answer; pause briefly so that a persistent accept failure (no descriptors
      // left, say) cannot spin the loop.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    soap_destroy(ctx);
    soap_end(ctx);
    if (controller_pass()) break;
  }
}

void start_ping_thread() { std::thread(ping_forever).detach(); }

void self_stop() {
  SelfCall call;
  bool stopped = false;
  soap_call_Orva__Server_Stop(&call.ctx, endpoint_address(), nullptr, 0, &stopped);
}

}  // namespace orva
