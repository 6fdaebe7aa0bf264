// One exchange with the server: one request and its answer over a connection of its own.
#ifndef ORVA_CLIENT_EXCHANGE_H
#define ORVA_CLIENT_EXCHANGE_H

#include <memory>

#include "contract/namespaces.h"

struct soap;

namespace orva::link {

// The call context of one exchange, with namespace data of its own, so that exchanges on other
// threads or with other endpoints never see this one's address. Everything the context allocates,
// the answer's texts and arrays included, lives until the Exchange ends; it is released then, on
// every path. Records that hold arrays of this context must end before it does.
class Exchange {
 public:
  // Bound to the stored server address. Throws std::bad_alloc when no context can be made.
  Exchange();
  // Bound to `endpoint` (cut to kEndpointCapacity - 1 characters). Throws std::bad_alloc.
  explicit Exchange(const char* endpoint);
  ~Exchange();
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  struct soap* context() const { return context_; }
  // The text that this exchange posts to and names as the service namespace: one and the same.
  const char* endpoint() const { return names_->endpoint; }

 private:
  void set_up();

  std::unique_ptr<ServiceNamespaces> names_;
  struct soap* context_ = nullptr;
};

}  // namespace orva::link

#endif  // ORVA_CLIENT_EXCHANGE_H
