#include "client/liveness.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "client/exchange.h"
#include "client/start_hold_off.h"
#include "contract/orva_soap.h"
#include "contract/transfer.h"
#include "platform/program_launch.h"
#include "platform/settings_store.h"

namespace orva::link {
namespace {

// The settings store's value buffer for the registered path (terminator included).
constexpr std::size_t kServerPathCapacity = 260;
constexpr std::chrono::milliseconds kStartWait{1000};

// The liveness check of this thread, as it went the last time that it found the server active:
// its endpoint, its request (the same bytes every time for one endpoint) and the answer (which
// usually is too).
struct KnownCheck {
  std::string endpoint;
  std::string request;
  std::string answer;
};
thread_local KnownCheck t_known;

// The check as the toolkit makes it, learning its bytes when it finds the server active.
bool ask_and_learn(Exchange& exchange) {
  struct soap* ctx = exchange.context();
  ExchangeRecord record;
  record_exchange(ctx, &record);
  bool active = false;
  const int status = soap_call_Orva__Server_IsActive(ctx, exchange.endpoint(), nullptr, 0, &active);
  record_exchange(ctx, nullptr);
  if (status == SOAP_OK && active && record.whole && !record.sent.empty() &&
      !record.received.empty()) {
    try {
      t_known = KnownCheck{exchange.endpoint(), std::move(record.sent), std::move(record.received)};
    } catch (...) {  // not learnt; the next check is made as this one
    }
  }
  return status == SOAP_OK && active;
}

// The check with the known request: an answer that repeats the known one means what it meant
// then; any other answer is read by the toolkit, from its first byte.
bool ask_known(Exchange& exchange, const KnownCheck& known) {
  struct soap* ctx = exchange.context();
  // Connected as the toolkit's call connects (soap_connect), without its HTTP head: the known
  // request carries it.
  soap_begin(ctx);
  ctx->error = SOAP_OK;
  ctx->errnum = 0;
  soap_set_endpoint(ctx, exchange.endpoint());
  ctx->keep_alive = 0;
  soap_closesock(ctx);
  ctx->socket = ctx->fopen(ctx, exchange.endpoint(), ctx->host, ctx->port);
  if (!soap_valid_socket(ctx->socket) || ctx->error) return false;
  if (!can_receive_again(ctx)) {  // steps of another kind: the toolkit's call instead
    soap_closesock(ctx);
    return ask_and_learn(exchange);
  }
  if (ctx->fsend(ctx, known.request.data(), known.request.size()) != SOAP_OK) {
    soap_closesock(ctx);
    return false;
  }
  char answer[ExchangeRecord::kMostBytes];
  const std::size_t want = known.answer.size();
  std::size_t have = 0;
  while (have < want) {
    const std::size_t got = ctx->frecv(ctx, answer + have, want - have);
    if (got == 0) break;
    have += got;
  }
  if (have == 0) {  // no answer: the toolkit would have failed the same way
    soap_closesock(ctx);
    return false;
  }
  if (have == want && std::memcmp(answer, known.answer.data(), want) == 0) {
    soap_closesock(ctx);
    return true;
  }
  if (!receive_again(ctx, answer, have)) {
    soap_closesock(ctx);
    return false;
  }
  bool active = false;
  return soap_recv_Orva__Server_IsActive(ctx, &active) == SOAP_OK && active;
}

bool ask_is_active(Exchange& exchange) {
  const KnownCheck& known = t_known;
  struct soap* ctx = exchange.context();
  if (!known.request.empty() && known.endpoint == exchange.endpoint() && !ctx->fconnect &&
      ctx->fopen)
    return ask_known(exchange, known);
  return ask_and_learn(exchange);
}

}  // namespace

bool liveness_check(const char* endpoint) noexcept {
  try {
    if (endpoint) {
      if (strnlen(endpoint, kEndpointCapacity) >= kEndpointCapacity) return false;
      Exchange exchange(endpoint);
      return ask_is_active(exchange);
    }
    Exchange exchange;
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
