#include "tests/support/raw_http.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace orva_test {

int connect_loopback(int port, const char* host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

HttpReply raw_exchange(const std::string& bytes, int port, const char* host) {
  HttpReply reply;
  const int fd = connect_loopback(port, host);
  if (fd < 0) return reply;
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the test process. A failed send ends only the sending, since the server may have answered
    // before it closed.
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string in;
  char chunk[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The 60 seconds limit each wait for more bytes, not the whole exchange. On time-out, what has
    // arrived so far is still split and returned.
    if (poll(&p, 1, 60000) <= 0) break;
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    in.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  const size_t split = in.find("\r\n\r\n");
  // Without a blank line, split is npos: the whole text becomes the head and the body stays empty.
  reply.head = in.substr(0, split);
  reply.body = split == std::string::npos ? "" : in.substr(split + 4);
  // From "HTTP/1.1 200 OK", atoi gets "200 OK" and stops at the space, giving 200. Other text
  // leaves the status at 0.
  if (in.compare(0, 5, "HTTP/") == 0) {
    const size_t space = in.find(' ');
    if (space != std::string::npos) reply.status = std::atoi(in.c_str() + space + 1);
  }
  return reply;
}

HttpReply post(const std::string& envelope, const char* soap_action) {
  std::string request =
      "POST / HTTP/1.1\r\nHost: localhost:18041\r\n"
      "Content-Type: text/xml; charset=utf-8\r\n"
      "Content-Length: " +
      std::to_string(envelope.size()) + "\r\n";
  if (soap_action) request += std::string("SOAPAction: ") + soap_action + "\r\n";
  request += "Connection: close\r\n\r\n" + envelope;
  return raw_exchange(request);
}

std::string envelope(const std::string& body, const std::string& service_uri) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:Orva=\"" +
         service_uri +
         "\" "
         "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
         "<SOAP-ENV:Body>" +
         body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

}  // namespace orva_test
