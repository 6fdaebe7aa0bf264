/*
 * Runs a small HTTP server on one thread that keeps what it is sent and replies as a callback
 * says. The constructor binds the port and starts the thread; serve() waits on the listening
 * socket and on a stop pipe, and serve_connection() reads one request, stores it and answers. The
 * test's thread sees the records as copies taken under the mutex. The free functions at the end
 * build the answers, with envelope() supplying the SOAP part.
 */
#include "tests/support/recording_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <future>

namespace orva_test {
namespace {

constexpr int kReadTimeoutMs = 10000;

std::string lower(std::string text) {
  // tolower is defined only for unsigned char values and EOF, so a byte above 127 must not reach
  // it as a negative char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The value of header `name` in `head`, or "" when it is absent.
std::string header(const std::string& head, const std::string& name) {
  // Header names match in any case. Lowering keeps the length, so a position found in low is valid
  // in head too.
  const std::string low = lower(head);
  // The leading line break ties the match to the start of a line: "Length" does not match inside
  // "Content-Length".
  const size_t at = low.find("\r\n" + lower(name) + ":");
  if (at == std::string::npos) return "";
  // Steps over the line break, the name and the colon: for "Content-Length" that is 14 + 3 = 17
  // characters.
  size_t start = at + name.size() + 3;
  while (start < head.size() && head[start] == ' ') ++start;
  // The last header has no line break after it, as the head is cut before the blank line. The
  // search then gives npos, and the huge length makes substr run to the end.
  return head.substr(start, head.find("\r\n", start) - start);
}

// Appends whatever one recv delivers. False stands for a time-out, a closed connection and an
// error alike, and leaves the text as it was.
bool read_some(int fd, std::string* into) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, kReadTimeoutMs) <= 0) return false;
  char chunk[65536];
  const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  into->append(chunk, static_cast<size_t>(n));
  return true;
}

void send_all(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// The start tag of the first element inside the Body, without its '<'.
std::string first_body_tag(const std::string& body) {
  // Looks for the bare word, so the envelope's prefix does not matter. The next '>' ends the
  // Body's start tag, and the '<' after it opens the first element.
  const size_t open = body.find("Body");
  if (open == std::string::npos) return "";
  const size_t start = body.find('<', body.find('>', open));
  // A '/' right after the '<' is an end tag, which means that the Body is empty.
  if (start == std::string::npos || body[start + 1] == '/') return "";
  return body.substr(start + 1, body.find('>', start) - start - 1);
}

}  // namespace

std::string RecordedRequest::operation() const {
  std::string tag = first_body_tag(body);
  // Cuts off attributes and the slash of an empty element: "Orva:Server-IsActive/" becomes
  // "Orva:Server-IsActive", and what follows the colon is the operation.
  tag = tag.substr(0, tag.find_first_of(" /"));
  const size_t colon = tag.find(':');
  return colon == std::string::npos ? tag : tag.substr(colon + 1);
}

std::string RecordedRequest::service_uri() const {
  std::string tag = first_body_tag(body);
  tag = tag.substr(0, tag.find_first_of(" /"));
  const size_t colon = tag.find(':');
  if (colon == std::string::npos) return "";
  const std::string attribute = "xmlns:" + tag.substr(0, colon) + "=\"";
  // Searches the whole envelope, since the prefix may be declared on the Envelope element as well
  // as on the operation. For the prefix "Orva" the text sought is xmlns:Orva=" and the URI runs to
  // the next quote.
  const size_t at = body.find(attribute);
  if (at == std::string::npos) return "";
  const size_t start = at + attribute.size();
  return body.substr(start, body.find('"', start) - start);
}

RecordingListener::RecordingListener(Answer answer, int port) : answer_(std::move(answer)) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  // Lets a listener take the port while connections of an earlier one are still in TIME_WAIT.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure no thread is started and fd_ is -1, so listening() is false and the destructor has
  // nothing to join.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 64) != 0 ||
      pipe2(stop_, O_CLOEXEC) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  // Returns only once the thread runs: a test that forks right after (with the address
  // sanitizer, whose allocator is not fork-safe) must not catch the thread mid-start-up.
  std::promise<void> started;
  std::future<void> running = started.get_future();
  thread_ = std::thread([this, &started] {
    started.set_value();
    serve();
  });
  running.wait();
}

RecordingListener::~RecordingListener() {
  if (thread_.joinable()) {
    const char stop = 's';
    // The byte makes the pipe readable and wakes serve() from its endless poll. The join must come
    // before the closes, because the thread still uses these descriptors.
    if (write(stop_[1], &stop, 1) != 1) {
    }
    thread_.join();
  }
  if (fd_ >= 0) close(fd_);
  for (int fd : stop_)
    if (fd >= 0) close(fd);
}

void RecordingListener::serve() {
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) continue;
    // Stopping goes before a waiting connection. One already being served is finished first, so
    // the destructor can wait for it.
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    const int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    serve_connection(connection);
    close(connection);
  }
}

void RecordingListener::serve_connection(int connection) {
  std::string in;
  size_t split;
  while ((split = in.find("\r\n\r\n")) == std::string::npos) {
    if (!read_some(connection, &in)) return;
  }
  RecordedRequest request;
  request.head = in.substr(0, split);
  // Without the header the text is empty and strtoul gives 0, so the body is just what arrived
  // along with the head.
  const size_t length = std::strtoul(header(request.head, "Content-Length").c_str(), nullptr, 10);
  request.body = in.substr(split + 4);
  while (request.body.size() < length) {
    // A body that is cut short is still recorded and answered.
    if (!read_some(connection, &request.body)) break;
  }
  {
    // The request is stored before the answer goes out, so a client that has its answer can rely
    // on finding the record. The lock ends before answer_ runs, which lets a callback call
    // requests() without a deadlock.
    std::lock_guard<std::mutex> hold(mutex_);
    requests_.push_back(request);
  }
  const std::string reply = answer_(request);
  if (!reply.empty()) send_all(connection, reply);
  // Ends the connection itself, even if a forked process still holds a copy of the descriptor.
  shutdown(connection, SHUT_RDWR);
}

std::vector<RecordedRequest> RecordingListener::requests() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return requests_;
}

std::vector<std::string> RecordingListener::operations() const {
  std::vector<std::string> out;
  // Works on the copy from requests(), which takes the lock itself; locking here as well would
  // deadlock, as the mutex is not recursive.
  for (const RecordedRequest& r : requests()) out.push_back(r.operation());
  return out;
}

RecordedRequest RecordingListener::last(const std::string& operation) const {
  const std::vector<RecordedRequest> all = requests();
  for (auto r = all.rbegin(); r != all.rend(); ++r)
    if (r->operation() == operation) return *r;
  return {};
}

void RecordingListener::clear() {
  std::lock_guard<std::mutex> hold(mutex_);
  requests_.clear();
}

namespace {

std::string http_message(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

std::string soap_answer(const std::string& body, const std::string& service_uri) {
  return http_message("200 OK", envelope(body, service_uri));
}

std::string fault_answer(const std::string& code, const std::string& text) {
  return http_message("500 Internal Server Error",
                      envelope("<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>" +
                               text + "</faultstring></SOAP-ENV:Fault>"));
}

RecordingListener::Answer scripted(std::map<std::string, std::string> bodies) {
  // emplace leaves an existing key alone, so a script's own entry for this operation wins.
  bodies.emplace(
      "Server-IsActive",
      "<Orva:Server-IsActiveResponse><bResult>true</bResult></Orva:Server-IsActiveResponse>");
  // The map is captured by copy, because the returned function outlives this call.
  return [bodies](const RecordedRequest& request) {
    const auto found = bodies.find(request.operation());
    if (found == bodies.end()) return fault_answer("SOAP-ENV:Client", "not scripted");
    return soap_answer(found->second, request.service_uri());
  };
}

// For "Solver-MaxForecastLen" and 7, the element is Orva:Solver-MaxForecastLenResponse, holding an
// iCount of 7.
std::string count_response(const std::string& operation, int count) {
  return "<Orva:" + operation + "Response><iCount>" + std::to_string(count) +
         "</iCount></Orva:" + operation + "Response>";
}

}  // namespace orva_test
