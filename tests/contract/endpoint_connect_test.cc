// Client connections: a new connection per exchange to the endpoint's host, and remembered
// addresses that stop answering, reported as the toolkit reports a failed connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "contract/endpoint.h"
#include "contract/orva_soap.h"

namespace {

// A listener on a free loopback port that answers `answers` connections with a Server-IsActive
// response for the endpoint "http://localhost:PORT".
class OneShotServer {
 public:
  explicit OneShotServer(int answers) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(listener_, 8), 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, answers] {
      for (int i = 0; i < answers; ++i) serve_one();
    });
  }
  ~OneShotServer() {
    thread_.join();
    close(listener_);
  }
  std::string endpoint() const { return "http://localhost:" + std::to_string(port_); }

 private:
  void serve_one() {
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    std::string request;
    char buffer[4096];
    while (request.find("</SOAP-ENV:Envelope>") == std::string::npos) {
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:Orva=\"" +
        endpoint() +
        "\"><SOAP-ENV:Body><Orva:Server-IsActiveResponse><bResult>true</bResult>"
        "</Orva:Server-IsActiveResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// One Server-IsActive exchange with `endpoint`; its status, and the result in *active.
int ask(const std::string& endpoint, bool* active) {
  orva::ServiceNamespaces ns;
  orva::bind_service_namespaces(&ns, endpoint.c_str());
  struct soap soap;
  orva::endpoint_setup(&soap, &ns);
  const int status = soap_call_Orva__Server_IsActive(&soap, ns.endpoint, nullptr, 0, active);
  soap_destroy(&soap);
  soap_end(&soap);
  soap_done(&soap);
  return status;
}

TEST(EndpointConnect, EveryExchangeConnectsAnewAndAFailedOneIsATransportError) {
  std::string endpoint;
  {
    OneShotServer server(2);
    endpoint = server.endpoint();
    for (int i = 0; i < 2; ++i) {
      bool active = false;
      EXPECT_EQ(ask(endpoint, &active), SOAP_OK) << i;
      EXPECT_TRUE(active) << i;
    }
  }
  // The remembered address no longer answers: the name is resolved again, and the connection
  // still fails; the result stays as the caller had it.
  bool active = true;
  EXPECT_EQ(ask(endpoint, &active), SOAP_TCP_ERROR);
  EXPECT_TRUE(active);
}

}  // namespace
