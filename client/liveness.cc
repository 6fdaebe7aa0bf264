#include "client/liveness.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "client/exchange.h"
#include "client/known_exchange.h"
#include "client/local_endpoint.h"
#include "client/start_hold_off.h"
#include "contract/orva_soap.h"
#include "contract/transfer.h"
#include "platform/port_holder.h"
#include "platform/program_launch.h"
#include "platform/settings_store.h"

namespace orva::link {
namespace {

// The settings store's value buffer for the registered path (terminator included).
constexpr std::size_t kServerPathCapacity = 260;
constexpr std::chrono::milliseconds kStartWait{1000};

// The liveness check of this thread, as it went the last time that it found the server active:
// its request is the same bytes every time for one endpoint, and the answer usually is too.
thread_local KnownExchange t_known;

// Whether the server that answered on `exchange` may be the user's own: on this machine the
// socket that listens on its port must not be another user's, who could read the series sent and
// answer what they like.
bool own_server(Exchange& exchange) {
  const char* endpoint = exchange.endpoint();
  if (!names_this_machine(endpoint)) return true;
  const int port = endpoint_port(endpoint);
  return port < 0 || !port_held_by_another_user(port);
}

bool ask_is_active(Exchange& exchange) {
  struct soap* ctx = exchange.context();
  bool active = false;
  if (can_ask_known(exchange, t_known)) {
    switch (ask_known(exchange, t_known)) {
      case KnownOutcome::kRepeated:
        // The same answer as the last time, which may come from another server since.
        return own_server(exchange);
      case KnownOutcome::kOther:
        return soap_recv_Orva__Server_IsActive(ctx, &active) == SOAP_OK && active &&
               own_server(exchange);
      case KnownOutcome::kFailed:
        return false;
      case KnownOutcome::kUnusable:
        break;
    }
  }
  bool own = false;
  const int status = call_and_learn(
      exchange,
      [&] {
        return soap_call_Orva__Server_IsActive(ctx, exchange.endpoint(), kSoapAction, 0, &active);
      },
      [&](int status) { return own = status == SOAP_OK && active && own_server(exchange); },
      &t_known);
  return status == SOAP_OK && own;
}

}  // namespace

bool liveness_check(const char* endpoint) noexcept {
  try {
    if (endpoint) {
      if (strnlen(endpoint, kEndpointCapacity) >= kEndpointCapacity) return false;
      Exchange exchange(endpoint, AnswerWait::kLiveness);
      return ask_is_active(exchange);
    }
    Exchange exchange(AnswerWait::kLiveness);
    return ask_is_active(exchange);
  } catch (...) {
    return false;
  }
}

bool auto_start() noexcept {
  if (!liveness_check(nullptr)) {
    if (starts_held_off()) return false;
    try {
      char path[kServerPathCapacity] = {};
      // A missing, unreadable or too long value leaves the path empty: nothing is launched.
      if (settings_read_string(kServerKey, kServerPathValue, path, sizeof path) && path[0] != '\0')
        launch_program(path);
    } catch (...) {
      // Nothing could be launched; the wait and the second check still follow.
    }
    std::this_thread::sleep_for(kStartWait);
    if (liveness_check(nullptr)) return true;
    hold_off_starts();
    return false;
  }
  return liveness_check(nullptr);
}

}  // namespace orva::link
