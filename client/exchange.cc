#include "client/exchange.h"

#include <new>

#include "client/server_address.h"
#include "contract/endpoint.h"
#include "contract/orva_soap.h"
#include "contract/standard_streams.h"
#include "contract/transfer.h"

namespace orva::link {

struct Exchange::Channel {
  struct soap ctx;
  ServiceNamespaces names;
  bool busy = false;

  Channel() { endpoint_setup(&ctx, nullptr); }
  ~Channel() {
    soap_destroy(&ctx);
    soap_end(&ctx);
  }  // ~soap releases the context itself
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
};

namespace {

// This thread's channel: made at its first exchange, released when the thread ends.
thread_local std::unique_ptr<Exchange::Channel> t_channel;

Exchange::Channel* acquire(std::unique_ptr<Exchange::Channel>* own) {
  if (!t_channel) t_channel.reset(new Exchange::Channel);
  if (!t_channel->busy) return t_channel.get();
  own->reset(new Exchange::Channel);  // an exchange inside another one on this thread
  return own->get();
}

}  // namespace

Exchange::Exchange(AnswerWait wait) : channel_(acquire(&own_)) {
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
  TransferLimits limits;
  limits.receive_ms = kTransferMilliseconds;
  if (wait == AnswerWait::kBounded) limits.wait_ms = kTransferMilliseconds;
  set_transfer_limits(ctx, limits);
}

Exchange::~Exchange() {
  soap_destroy(&channel_->ctx);
  soap_end(&channel_->ctx);  // closes the connection
  channel_->busy = false;
}

struct soap* Exchange::context() const {
  return &channel_->ctx;
}

const char* Exchange::endpoint() const { return channel_->names.endpoint; }

}  // namespace orva::link
