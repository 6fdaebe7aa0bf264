#include "client/exchange.h"

#include <new>

#include "client/local_endpoint.h"
#include "client/server_address.h"
#include "client/start_hold_off.h"
#include "contract/endpoint.h"
#include "contract/orva_soap.h"
#include "contract/standard_streams.h"
#include "contract/transfer.h"
#include "platform/socket_io.h"

namespace orva::link {

struct Exchange::Channel {
  struct soap ctx;
  ServiceNamespaces names;
  bool busy = false;
  SOAP_SOCKET (*connect)(struct soap*, const char*, const char*, int) = nullptr;  // its own step

  Channel() {
    endpoint_setup(&ctx, nullptr);
    connect = ctx.fopen;
  }
  ~Channel() {
    soap_destroy(&ctx);
    soap_end(&ctx);
  }  // ~soap releases the context itself
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
};

namespace {

// The connection step of an exchange while exchanges are held off.
SOAP_SOCKET held_off_connect(struct soap* soap, const char*, const char*, int) {
  soap->errnum = 0;
  soap_set_receiver_error(soap, "No answer from the server a moment ago", "connect held off",
                          SOAP_TCP_ERROR);
  return SOAP_INVALID_SOCKET;
}

// This thread's channel: made at its first exchange, released when the thread ends.
thread_local std::unique_ptr<Exchange::Channel> t_channel;

Exchange::Channel* acquire(std::unique_ptr<Exchange::Channel>* own) {
  if (!t_channel) t_channel.reset(new Exchange::Channel);
  if (!t_channel->busy) return t_channel.get();
  own->reset(new Exchange::Channel);  // an exchange inside another one on this thread
  return own->get();
}

}  // namespace

Exchange::Exchange(AnswerWait wait) : channel_(acquire(&own_)), bound_to_server_(true) {
  bind_to_server_address(&channel_->names);
  start(wait);
}

Exchange::Exchange(const char* endpoint, AnswerWait wait) : channel_(acquire(&own_)) {
  bind_service_namespaces(&channel_->names, endpoint);
  start(wait);
}

void Exchange::start(AnswerWait wait) {
  struct soap* ctx = &channel_->ctx;
  channel_->busy = true;
  // A fresh copy of the table: what an earlier answer made of it (the URIs it declared) is gone.
  if (soap_set_namespaces(ctx, channel_->names.table) != SOAP_OK) {
    channel_->busy = false;
    throw std::bad_alloc();
  }
  begin_exchange(ctx);
  keep_off_standard_streams(ctx, channel_->names.endpoint);
  ctx->errnum = 0;
  ctx->fopen = bound_to_server_ && exchanges_held_off() ? held_off_connect : channel_->connect;
  TransferLimits limits;
  limits.receive_ms = kTransferMilliseconds;
  if (wait == AnswerWait::kBounded) limits.wait_ms = kTransferMilliseconds;
  if (wait == AnswerWait::kLiveness) {
    limits.wait_ms = names_this_machine(channel_->names.endpoint) ? kLocalLivenessMilliseconds
                                                                  : kTransferMilliseconds;
  }
  set_transfer_limits(ctx, limits);
}

Exchange::~Exchange() {
  if (bound_to_server_ && channel_->ctx.errnum == socket_timed_out_error()) hold_off_exchanges();
  soap_destroy(&channel_->ctx);
  soap_end(&channel_->ctx);  // closes the connection
  channel_->busy = false;
}

struct soap* Exchange::context() const {
  return &channel_->ctx;
}

const char* Exchange::endpoint() const { return channel_->names.endpoint; }

}  // namespace orva::link
