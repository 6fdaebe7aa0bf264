#include "client/limit_query.h"

#include "client/exchange.h"
#include "contract/orva_soap.h"

namespace orva::link {

int limit_query(LimitCall call, const char* solver) {
  Exchange exchange;
  int count = 0;
  // The generated calls take texts as char* but only read them.
  const int status =
      call(exchange.context(), exchange.endpoint(), nullptr, const_cast<char*>(solver), &count);
  return status == SOAP_OK ? count : 0;
}

}  // namespace orva::link
