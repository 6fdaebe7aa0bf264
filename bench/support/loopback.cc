#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace orva_bench {

int connect_loopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool port_open(int port) {
  const int fd = connect_loopback(port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, which
    // would end the benchmark by default.
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t receive_up_to(int fd, char* buffer, std::size_t limit) {
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = recv(fd, buffer + got, limit - got, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the peer's close and a negative value an error; both end the loop, and the bytes
    // that came before still count.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::string post_envelope(const std::string& body) {
  // `body` goes in verbatim, so it must already be well-formed XML; it can use the Orva prefix
  // declared here.
  const std::string envelope =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:Orva=\"http://localhost:18041\"><SOAP-ENV:Body>" +
      body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  const std::string request =
      "POST / HTTP/1.1\r\nHost: localhost:18041\r\n"
      "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " +
      std::to_string(envelope.size()) + "\r\nConnection: close\r\n\r\n" + envelope;
  const int fd = connect_loopback(kServerPort);
  if (fd < 0) return "";
  std::string answer;
  if (send_all(fd, request.data(), request.size())) {
    char buffer[4096];
    for (;;) {
      const std::size_t n = receive_up_to(fd, buffer, sizeof buffer);
      answer.append(buffer, n);
      // A short count means the stream ended: an answer of 5000 bytes comes as 4096 and then 904.
      if (n < sizeof buffer) break;
    }
  }
  close(fd);
  return answer;
}

}  // namespace orva_bench
