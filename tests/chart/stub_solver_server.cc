#include "chart/stub_solver_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "support/test_env.h"

namespace orva_test {
namespace {

const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:Orva=\"http://localhost:18041\">"
    "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
const char kTail[] = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

std::string http(const char* status, const std::string& body) {
  return std::string("HTTP/1.1 ") + status +
         "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string fault() {
  return http("500 Internal Server Error",
              std::string(kHead) +
                  "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                  "<faultstring>no such solver</faultstring></SOAP-ENV:Fault>" +
                  kTail);
}

// Reads one request: the head and as many body bytes as it announces.
std::string read_request(int fd) {
  std::string in;
  char chunk[4096];
  size_t need = std::string::npos;
  while (need == std::string::npos || in.size() < need) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    in.append(chunk, static_cast<size_t>(n));
    const size_t head_end = in.find("\r\n\r\n");
    if (need == std::string::npos && head_end != std::string::npos) {
      size_t length = 0;
      const size_t at = in.find("Content-Length:");
      if (at != std::string::npos && at < head_end)
        length = std::strtoul(in.c_str() + at + 15, nullptr, 10);
      need = head_end + 4 + length;
    }
  }
  return in;
}

}  // namespace

StubSolverServer::StubSolverServer(std::vector<std::string> names) : names_(std::move(names)) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(kPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 16) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  thread_ = std::thread(&StubSolverServer::serve, this);
}

StubSolverServer::~StubSolverServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
}

void StubSolverServer::serve() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    answer(connection);
    close(connection);
  }
}

void StubSolverServer::answer(int connection) {
  const std::string request = read_request(connection);
  std::string reply;
  if (request.find("Server-IsActive") != std::string::npos) {
    reply = http("200 OK", std::string(kHead) +
                               "<Orva:Server-IsActiveResponse><bResult>true</bResult>"
                               "</Orva:Server-IsActiveResponse>" +
                               kTail);
  } else if (request.find("Solvers-Count") != std::string::npos) {
    reply = http("200 OK", std::string(kHead) + "<Orva:Solvers-CountResponse><iCount>" +
                               std::to_string(names_.size()) +
                               "</iCount></Orva:Solvers-CountResponse>" + kTail);
  } else if (request.find("Solver-Name") != std::string::npos) {
    ++name_requests_;
    const size_t at = request.find("<iSolverIndex>");
    const long index =
        at == std::string::npos ? -1 : std::strtol(request.c_str() + at + 14, nullptr, 10);
    if (index < 0 || index >= static_cast<long>(names_.size()) ||
        names_[static_cast<size_t>(index)] == kFailingName) {
      reply = fault();
    } else {
      reply = http("200 OK", std::string(kHead) + "<Orva:Solver-NameResponse><sSolver>" +
                                 escaped(names_[static_cast<size_t>(index)]) +
                                 "</sSolver></Orva:Solver-NameResponse>" + kTail);
    }
  } else {
    reply = fault();
  }
  size_t done = 0;
  while (done < reply.size()) {
    const ssize_t n = send(connection, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

}  // namespace orva_test
