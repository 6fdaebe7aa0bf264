// Raw HTTP exchanges on loopback: bytes as they are, and SOAP envelopes as a client sends them.
#ifndef ORVA_TESTS_SUPPORT_RAW_HTTP_H
#define ORVA_TESTS_SUPPORT_RAW_HTTP_H

#include <string>

#include "tests/support/server.h"

namespace orva_test {

struct HttpReply {
  int status = 0;  // 0: no answer at all
  std::string head;
  std::string body;
};

// A connected TCP socket to host:port, or -1 when the connection fails. The caller closes it.
// The host is resolved as a plain client resolves it (the system's resolver, its addresses tried
// in its order), so "localhost" is [::1] first on a machine with the usual hosts file.
int connect_loopback(int port = kPort, const char* host = "localhost");
// Sends `bytes` as they are to host:port and reads until the peer closes.
HttpReply raw_exchange(const std::string& bytes, int port = kPort, const char* host = "localhost");
// POSTs a SOAP envelope to "/" with the given SOAPAction header value (null: no header).
HttpReply post(const std::string& envelope, const char* soap_action = "\"\"");
// A SOAP 1.1 envelope around `body` with the usual prefixes; `service_uri` is the URI bound to
// the prefix "Orva".
std::string envelope(const std::string& body,
                     const std::string& service_uri = "http://localhost:18041");

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_RAW_HTTP_H
