// Client connections: a new connection per exchange to the endpoint's host, and remembered
// addresses that stop answering, reported as the toolkit reports a failed connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "contract/endpoint.h"
#include "contract/orva_soap.h"

namespace {

// A listener on a free loopback port that answers `answers` connections with a Server-IsActive
// response for the endpoint "http://localhost:PORT".
class OneShotServer {
 public:
  // On the IPv4 loopback (or with `family` AF_INET6 the IPv6 one), at `port` or a free one.
  explicit OneShotServer(int answers, int family = AF_INET, int port = 0) {
    listener_ = socket(family, SOCK_STREAM, 0);
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (family == AF_INET6) {
      const int on = 1;
      setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
      v6->sin6_family = AF_INET6;
      v6->sin6_addr = in6addr_loopback;
      v6->sin6_port = htons(static_cast<uint16_t>(port));
      n = sizeof *v6;
    } else {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
      v4->sin_family = AF_INET;
      v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      v4->sin_port = htons(static_cast<uint16_t>(port));
      n = sizeof *v4;
    }
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&a), n), 0);
    EXPECT_EQ(listen(listener_, 8), 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&a)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&a)->sin_port);
    thread_ = std::thread([this, answers] {
      for (int i = 0; i < answers; ++i) serve_one();
    });
  }
  // Connections still expected are given up: an accept that waits for one returns.
  ~OneShotServer() {
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  std::string endpoint() const { return "http://localhost:" + std::to_string(port_); }
  int port() const { return port_; }
  int served() const { return served_; }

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
    ++served_;  // before the client can have the answer
    send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> served_{0};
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

// "localhost" is both loopbacks, the IPv4 one first whatever the hosts file says (where a client
// that tries [::1] first against a server on 127.0.0.1 waits on Windows for every exchange), and
// the IPv6 one when nothing answers on the first.
TEST(EndpointConnect, LocalhostIsTheIpv4LoopbackFirstThenTheIpv6One) {
  const int probe = socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 loopback{};
  loopback.sin6_family = AF_INET6;
  loopback.sin6_addr = in6addr_loopback;
  const bool ipv6 =
      probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) == 0;
  if (probe >= 0) close(probe);
  if (!ipv6) {  // a machine without IPv6: the IPv4 loopback alone
    OneShotServer v4(1);
    bool active = false;
    EXPECT_EQ(ask(v4.endpoint(), &active), SOAP_OK);
    return;
  }
  OneShotServer v6(1, AF_INET6);
  std::string endpoint = v6.endpoint();
  {
    OneShotServer v4(1, AF_INET, v6.port());
    bool active = false;
    EXPECT_EQ(ask(endpoint, &active), SOAP_OK);
    EXPECT_EQ(v4.served(), 1);
    EXPECT_EQ(v6.served(), 0);
  }
  bool active = false;
  EXPECT_EQ(ask(endpoint, &active), SOAP_OK);
  EXPECT_TRUE(active);
}

}  // namespace
