/*
 * Opens a raw packet socket bound to the loopback interface and lets a thread search each received
 * packet for the text. If the socket, the interface lookup or the bind fails, fd_ ends up negative
 * and no thread starts. The destructor joins the thread before closing the socket it reads.
 */
#include "tests/tray/loopback_watch.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

namespace orva_test {

LoopbackWatch::LoopbackWatch(std::string text) : text_(std::move(text)) {
  fd_ = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
  if (fd_ < 0) return;
  sockaddr_ll address = {};
  address.sll_family = AF_PACKET;
  address.sll_protocol = htons(ETH_P_ALL);
  address.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
  if (address.sll_ifindex == 0 ||
      bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  thread_ = std::thread([this] { watch(); });
}

LoopbackWatch::~LoopbackWatch() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
}

void LoopbackWatch::watch() {
  std::string packet(70000, '\0');
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The 50 ms limit lets the loop notice stop_ even when no packet arrives.
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = recv(fd_, &packet[0], packet.size(), 0);
    if (n <= 0) continue;
    if (std::string_view(packet.data(), static_cast<size_t>(n)).find(text_) !=
        std::string_view::npos)
      ++seen_;
  }
}

}  // namespace orva_test
