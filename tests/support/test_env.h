// Shared pieces of the integration tests: private per-user folders, the real server as a child
// process, and raw HTTP exchanges on loopback.
#ifndef ORVA_TESTS_SUPPORT_TEST_ENV_H
#define ORVA_TESTS_SUPPORT_TEST_ENV_H

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace orva_test {

// A fresh temporary folder, removed with everything in it at the end of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

// Paths of the build tree.
std::string build_path(const std::string& relative);

// Per-user state of one test: its own settings and runtime folders, and the environment that the
// programs it starts receive (the test process's environment plus these overrides).
class UserEnv {
 public:
  UserEnv();
  std::string config_home() const { return root_.file("config"); }
  std::string runtime_dir() const { return root_.file("runtime"); }
  // The registered server path as the settings store holds it, or "" when absent.
  std::string server_path_value() const;
  // Swaps in the scripted fake solver library with `script`; its call log is `fake_log()`.
  void use_fake_core(const std::string& script);
  std::string fake_log() const { return root_.file("fake.log"); }
  std::string read_fake_log() const { return read_file(fake_log()); }
  void clear_fake_log() const;
  std::map<std::string, std::string>& vars() { return vars_; }
  std::vector<std::string> environment() const;
  const TempDir& root() const { return root_; }

 private:
  TempDir root_;
  std::map<std::string, std::string> vars_;
};

// A program started as a child of the test, ended (by its PID) at the end of its scope.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, bool capture_stderr = true);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  pid_t pid() const { return pid_; }
  // Waits up to `seconds` for the exit; its exit code, or -1 on time-out (-2 when it was killed
  // by a signal).
  int wait_exit(double seconds);
  bool running();
  void kill_now();
  // What the child wrote to standard error so far (when captured).
  std::string stderr_text();

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  int stderr_fd_ = -1;
  std::string stderr_;
};

constexpr int kPort = 18041;

// True when something accepts connections on 127.0.0.1:port.
bool port_open(int port = kPort);
// Waits up to `seconds` for the port to open (or, with `open` false, to close).
bool wait_port(bool open, double seconds, int port = kPort);

// The real server with `env`, waited for until it listens.
class Server {
 public:
  explicit Server(const UserEnv& env, const std::vector<std::string>& args = {});
  ChildProcess& process() { return process_; }
  bool listening() const { return listening_; }

 private:
  ChildProcess process_;
  bool listening_;
};

struct HttpReply {
  int status = 0;  // 0: no answer at all
  std::string head;
  std::string body;
};

// Sends `bytes` as they are to localhost:port and reads until the peer closes.
HttpReply raw_exchange(const std::string& bytes, int port = kPort, const char* host = "127.0.0.1");
// POSTs a SOAP envelope to "/" with the given SOAPAction header value (null: no header).
HttpReply post(const std::string& envelope, const char* soap_action = "\"\"");
// A SOAP 1.1 envelope around `body` with the usual prefixes; `service_uri` is the URI bound to
// the prefix "Orva".
std::string envelope(const std::string& body,
                     const std::string& service_uri = "http://localhost:18041");

// The text of the first element named `name` (local name, any prefix) in `xml`, and whether it
// was there.
bool element_text(const std::string& xml, const std::string& name, std::string* text);
// The doubles of the items of array element `name` in `xml`.
std::vector<double> array_items(const std::string& xml, const std::string& name);
// The resident memory of a process, in kilobytes.
long resident_kb(pid_t pid);

}  // namespace orva_test

#endif  // ORVA_TESTS_SUPPORT_TEST_ENV_H
