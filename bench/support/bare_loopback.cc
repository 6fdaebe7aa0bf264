/*
 * Runs a minimal TCP server in a forked child and times exchanges with it, giving the floor for
 * what loopback itself costs. The constructor listens before it forks, so a client can connect as
 * soon as it returns, and the destructor kills and reaps the child. Each exchange uses a fresh
 * connection: the client sends the whole request, the child reads that many bytes, answers with a
 * fixed response and closes. CPU placement is switched for both processes together and has to be
 * switched back afterwards.
 */
#include "support/bare_loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/loopback.h"
#include "support/stats.h"

namespace orva_bench {
namespace {

[[noreturn]] void serve_forever(int listener, std::size_t request_size,
                                const std::string& response) {
  std::vector<char> scratch(request_size > 0 ? request_size : 1);
  for (;;) {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    // Reading the request before answering keeps the two transfers in sequence, as in a real call.
    receive_up_to(fd, scratch.data(), request_size);
    send_all(fd, response.data(), response.size());
    close(fd);
  }
}

}  // namespace

BareServer::BareServer(std::size_t request_size, const std::string& response) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) throw std::runtime_error("no socket for the bare server");
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, so the system picks a free one and getsockname reads it back.
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 100) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener);
    throw std::runtime_error("cannot bind the bare server on loopback");
  }
  port_ = ntohs(address.sin_port);
  // Saved before the fork; the child inherits the same mask, so one reading serves both.
  sched_getaffinity(0, sizeof own_cpus_, &own_cpus_);
  server_cpus_ = own_cpus_;
  pid_ = fork();
  if (pid_ < 0) {
    close(listener);
    throw std::runtime_error("cannot fork the bare server");
  }
  // The child stays in this call until it is killed, so only the parent goes on.
  if (pid_ == 0) serve_forever(listener, request_size, response);
  close(listener);
}

BareServer::~BareServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

void BareServer::share_cpu(bool shared) {
  if (!shared) {
    sched_setaffinity(0, sizeof own_cpus_, &own_cpus_);
    sched_setaffinity(pid_, sizeof server_cpus_, &server_cpus_);
    return;
  }
  // Both sides move to the CPU the caller is on now.
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(pid_, sizeof one, &one);
  sched_setaffinity(0, sizeof one, &one);
}

BareTimes time_bare_exchanges(BareServer& server, const std::string& request,
                              std::size_t response_size, int repeats) {
  std::vector<char> scratch;
  const auto median_of = [&] {
    std::vector<double> times;
    // With 100 repeats this makes 111 passes and drops the first 11, leaving 100 samples.
    for (int i = 0; i < repeats + repeats / 10 + 1; ++i) {
      const auto start = Clock::now();
      if (!bare_exchange(server.port(), request, response_size, &scratch))
        throw std::runtime_error("a bare exchange failed");
      if (i > repeats / 10) times.push_back(seconds_between(start, Clock::now()));
    }
    return median(times);
  };
  BareTimes t;
  t.scheduled = median_of();
  server.share_cpu(true);
  t.one_cpu = median_of();
  server.share_cpu(false);
  return t;
}

bool bare_exchange(int port, const std::string& request, std::size_t response_size,
                   std::vector<char>* scratch) {
  // The buffer only ever grows, so repeated calls with one scratch do not allocate again.
  if (scratch->size() < response_size) scratch->resize(response_size);
  const int fd = connect_loopback(port);
  if (fd < 0) return false;
  const bool ok = send_all(fd, request.data(), request.size()) &&
                  receive_up_to(fd, scratch->data(), response_size) == response_size;
  close(fd);
  return ok;
}

}  // namespace orva_bench
