/*
 * Starts the server as a child process, talks to it over loopback and picks its answers apart with
 * plain string searches. A UserEnv owns a temporary folder and hands out an environment, which
 * ChildProcess passes on at the spawn, so overrides have to be set before a process starts. Server
 * then polls until its port opens. After that post() wraps an envelope in an HTTP request,
 * raw_exchange() sends it and reads until the connection closes, and element_text() and
 * array_items() take values from the reply.
 */
#include "support/test_env.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace orva_test {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void remove_tree(const std::string& path) {
  const std::string command = "rm -rf '" + path + "'";
  if (std::system(command.c_str()) != 0) {
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/orva-test-XXXXXX";
  // mkdtemp writes the unique name over the six X characters in place, so pattern holds the real
  // path afterwards. An empty TMPDIR counts as unset.
  if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() { remove_tree(path_); }

// A file that cannot be opened reads as "", which is how server_path_value() reports an absent
// setting.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string build_path(const std::string& relative) {
  return std::string(ORVA_BUILD_DIR) + "/" + relative;
}

// root_ is a member, so its folder exists before this body creates the two folders inside it.
UserEnv::UserEnv() {
  mkdir(config_home().c_str(), 0700);
  mkdir(runtime_dir().c_str(), 0700);
  vars_["XDG_CONFIG_HOME"] = config_home();
  vars_["XDG_RUNTIME_DIR"] = runtime_dir();
  vars_["DISPLAY"] = "";  // headless unless a test asks for a display
}

std::string UserEnv::server_path_value() const {
  return read_file(config_home() + "/Zentor/Orva/Vavarira Duvara/SOAP Server/ServerPath");
}

void UserEnv::use_fake_core(const std::string& script) {
  write_file(root_.file("fake.script"), script);
  vars_["ORVA_FAKE_SCRIPT"] = root_.file("fake.script");
  vars_["ORVA_FAKE_LOG"] = fake_log();
  vars_["LD_LIBRARY_PATH"] = build_path("fake-core");
}

void UserEnv::clear_fake_log() const { write_file(fake_log(), ""); }

std::vector<std::string> UserEnv::environment() const {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    // Inherited variables with an override are left out, so the child does not receive the same
    // name twice with different values.
    if (!vars_.count(name)) out.push_back(entry);
  }
  for (const auto& [name, value] : vars_) {
    if (name == "DISPLAY" && value.empty()) continue;  // unset
    out.push_back(name + "=" + value);
  }
  return out;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, bool capture_stderr) {
  // The pointers borrow from program, args and environment, which outlive the spawn call. By
  // convention argv[0] is the program itself.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipe_fds[2] = {-1, -1};
  // Both pipe ends close on exec, so the child keeps only the copy that dup2 places on descriptor
  // 2.
  if (capture_stderr && pipe2(pipe_fds, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    stderr_fd_ = pipe_fds[0];
    // Non-blocking, so stderr_text() can return what has arrived while the child is still running.
    fcntl(stderr_fd_, F_SETFL, O_NONBLOCK);
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copy of the write end. If this one stayed open, reading the pipe would
  // never reach end of file.
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
}

ChildProcess::~ChildProcess() {
  kill_now();
  if (stderr_fd_ >= 0) close(stderr_fd_);
}

// Returns the exit status (0 to 255), -1 when time runs out or the process never started, and -2
// when a signal ended it. Once reaped, status_ is kept, so later calls give the same answer
// without another waitpid.
int ChildProcess::wait_exit(double seconds) {
  if (pid_ < 0) return -1;
  const auto start = Clock::now();
  while (!reaped_) {
    pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      break;
    }
    if (seconds_since(start) > seconds) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  return -2;
}

// Also reaps the child if it has ended. Death by a signal gives -2 and so counts as not running.
bool ChildProcess::running() { return pid_ > 0 && wait_exit(0) == -1; }

void ChildProcess::kill_now() {
  // After reaping, the kernel may give the same pid to another process, so a reaped child must not
  // be signalled.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    wait_exit(10);
  }
}

// Gathers output across calls, so each call returns the text from the start. The loop stops at end
// of file or when nothing is waiting.
std::string ChildProcess::stderr_text() {
  if (stderr_fd_ >= 0) {
    char chunk[4096];
    ssize_t n;
    while ((n = read(stderr_fd_, chunk, sizeof chunk)) > 0) stderr_.append(chunk, n);
  }
  return stderr_;
}

bool port_open(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Waits for either state, open or closed. The check after the loop gives an answer even when
// seconds is 0.
bool wait_port(bool open, double seconds, int port) {
  const auto start = Clock::now();
  while (seconds_since(start) < seconds) {
    if (port_open(port) == open) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return port_open(port) == open;
}

// Members are initialized in the order the class declares them, so process_ has to come before
// listening_, or the wait would begin with no server started.
Server::Server(const UserEnv& env, const std::vector<std::string>& args)
    : process_(build_path("bin/orvahost"), args, env.environment()),
      listening_(wait_port(true, 10)) {}

HttpReply raw_exchange(const std::string& bytes, int port, const char* host) {
  HttpReply reply;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, host, &addr.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return reply;
  }
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would kill the test. The reply is still read after such a break.
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string in;
  char chunk[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // Content-Length is not looked at: the reply ends when the peer closes, or after 60 seconds of
    // silence.
    if (poll(&p, 1, 60000) <= 0) break;
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    in.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  const size_t split = in.find("\r\n\r\n");
  // Without a blank line split is npos, so the whole input becomes the head and the body stays
  // empty.
  reply.head = in.substr(0, split);
  reply.body = split == std::string::npos ? "" : in.substr(split + 4);
  if (in.compare(0, 5, "HTTP/") == 0) {
    const size_t space = in.find(' ');
    if (space != std::string::npos) reply.status = std::atoi(in.c_str() + space + 1);
  }
  return reply;
}

HttpReply post(const std::string& envelope, const char* soap_action) {
  std::string request = "POST / HTTP/1.1\r\nHost: localhost:18041\r\n"
                        "Content-Type: text/xml; charset=utf-8\r\n"
                        "Content-Length: " + std::to_string(envelope.size()) + "\r\n";
  if (soap_action) request += std::string("SOAPAction: ") + soap_action + "\r\n";
  // Asking for the connection to close is what lets raw_exchange() finish without waiting for its
  // timeout.
  request += "Connection: close\r\n\r\n" + envelope;
  return raw_exchange(request);
}

std::string envelope(const std::string& body, const std::string& service_uri) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:Orva=\"" + service_uri + "\" "
         "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
         "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

bool element_text(const std::string& xml, const std::string& name, std::string* text) {
  size_t at = 0;
  while ((at = xml.find("<", at)) != std::string::npos) {
    // A closing tag has its slash right after the bracket, which leaves an empty name here, so it
    // cannot match.
    size_t end = xml.find_first_of(" />", at + 1);
    if (end == std::string::npos) return false;
    std::string tag = xml.substr(at + 1, end - at - 1);
    const size_t colon = tag.find(':');
    if (colon != std::string::npos) tag = tag.substr(colon + 1);
    if (tag == name) {
      const size_t close = xml.find('>', at);
      if (xml[close - 1] == '/') {
        *text = "";
        return true;
      }
      const size_t stop = xml.find("</", close);
      *text = xml.substr(close + 1, stop - close - 1);
      return true;
    }
    ++at;
  }
  return false;
}

std::vector<double> array_items(const std::string& xml, const std::string& name) {
  std::vector<double> out;
  std::string inner;
  // Unlike element_text(), this matches the name as written, so the caller includes any prefix.
  const size_t start = xml.find("<" + name);
  if (start == std::string::npos) return out;
  const size_t stop = xml.find("</" + name + ">", start);
  inner = xml.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
  size_t at = 0;
  while ((at = inner.find("<item", at)) != std::string::npos) {
    const size_t close = inner.find('>', at);
    const size_t end = inner.find("</item>", close);
    const std::string value = inner.substr(close + 1, end - close - 1);
    out.push_back(value == "INF" ? HUGE_VAL : value == "-INF" ? -HUGE_VAL
                                                              : std::strtod(value.c_str(), nullptr));
    at = end;
  }
  return out;
}

// Reads the resident set size in kB; atol skips the padding and stops before the unit. Gives -1
// when the process is gone or has no such line.
long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace orva_test
